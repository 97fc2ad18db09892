// The copy of the database kept before its first sort,
// "data\BrainDatabase_COPY.dat": made as a second name of the database, and
// made a file of its own before the database is written again.
#include <sys/stat.h>

#include <string>

#include "braindb/braindb.h"
#include "braindb/file_copy.h"
#include "braindb/internal.h"
#include "braindb/sort_internal.h"
#include "log/log.h"
#include "platform/whole_file.h"

using namespace braindb;

namespace braindb::sorting {

void KeepFirstSortCopy(Mind& ai) {
  const std::string copy = StartFile(ai, kFirstSortCopyName), part = copy + kPartSuffix;
  const std::string& database = ai.bd.BrainDatabaseFile.Path();
  plat::FileSystem& files = ai.os.files;
  files.Unlink(part);
  if (files.Link(database, part) == 0 && files.Rename(part, copy) == 0) {
    plat::SyncFolderOf(files, copy);
    return;
  }
  files.Unlink(part);
  CopyFileOver(files, database, copy);
}

bool SeparateFirstSortCopy(Mind& ai) {
  const std::string copy = StartFile(ai, kFirstSortCopyName), database = StartFile(ai, kDatabaseName);
  struct stat a {}, b {};
  if (::stat(copy.c_str(), &a) != 0 || ::stat(database.c_str(), &b) != 0 || a.st_ino != b.st_ino ||
      a.st_dev != b.st_dev || CopyFileOver(ai.os.files, database, copy))
    return true;
  const bool removed = plat::RemoveDurably(ai.os.files, copy);
  ShowMessage(ai,
              std::string("Can't make BrainDatabase_COPY.dat, the copy of the database before its first sort (is the "
                          "disk full?); ") +
                  (removed ? "the database was not sorted, its next sort makes the copy again"
                           : "it can't be removed either and changes with the database from now on"),
              "Stop");
  return false;
}

}  // namespace braindb::sorting
