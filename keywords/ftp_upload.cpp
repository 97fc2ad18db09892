// The FTP upload of the file that cell 927 names. Not built yet: do nothing.
#include "shell/mind.h"

void FtpUpload(Mind& ai) {}
