// Writes of training files: each one whole, and never while a sort's moves
// of the training files are pending.
#include "braindb/braindb.h"
#include "braindb/file_copy.h"
#include "mind/mind.h"
#include "platform/whole_file.h"

bool WriteTrainingFile(Mind& ai, const std::string& path, std::string_view bytes) {
  return TrainingFilesSettled(ai) && plat::ReplaceFileWith(ai.os.files, path, bytes);
}

bool CopyTrainingFile(Mind& ai, const std::string& from, const std::string& to) {
  return TrainingFilesSettled(ai) && braindb::CopyFileOver(ai.os.files, from, to);
}
