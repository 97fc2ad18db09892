// The FTP upload of the file that cell 927 names. Not built yet: do nothing.
#include "keywords/keywords.h"
#include "mind/mind.h"

void FtpUpload(Mind& ai) {}
