// The ".bak" copy of the database, made while the Ai runs.
//
// The file is copied without the Brain Database hold, so that the
// conversation goes on meanwhile; the store keeps the number of every record
// written during the copy, and at the end, under the hold, those records and
// whatever the file grew by are copied again. The copy is then the database
// as it was at that moment.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <stop_token>
#include <string>
#include <system_error>
#include <vector>

#include "braindb/braindb.h"
#include "braindb/internal.h"
#include "mind/mind.h"
#include "platform/file_system.h"
#include "platform/hold.h"
#include "platform/whole_file.h"

using namespace braindb;

namespace {

// The backup was made after the database's last change and is as long.
bool BackupIsCurrent(const std::string& database, const std::string& backup) {
  struct stat db {}, bak {};
  if (::stat(database.c_str(), &db) != 0 || ::stat(backup.c_str(), &bak) != 0 || !S_ISREG(bak.st_mode)) return false;
  return bak.st_size == db.st_size &&
         (bak.st_mtim.tv_sec > db.st_mtim.tv_sec ||
          (bak.st_mtim.tv_sec == db.st_mtim.tv_sec && bak.st_mtim.tv_nsec > db.st_mtim.tv_nsec));
}

// Copies [from, to) of `in` to the same place of `out`, which is written
// through the file system's seam.
bool CopyRange(plat::FileSystem& files, int in, int out, off_t from, off_t to, const std::stop_token& stop) {
  constexpr size_t kChunk = size_t{1} << 20;
  std::vector<unsigned char> chunk(static_cast<size_t>(std::min<off_t>(std::max<off_t>(to - from, 0), kChunk)));
  off_t at = from;
  while (at < to) {
    if (stop.stop_requested()) return false;
    const ssize_t got = ::pread(in, chunk.data(), std::min<size_t>(chunk.size(), static_cast<size_t>(to - at)), at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    if (!plat::WriteAllAt(files, out, chunk.data(), static_cast<size_t>(got), at)) return false;
    at += got;
  }
  return true;
}

bool CopyRecord(plat::FileSystem& files, int in, int out, std::int32_t n) {
  unsigned char bytes[cellfmt::kRecordSize];
  const off_t at = static_cast<off_t>(n - 1) * cellfmt::kRecordSize;
  return ::pread(in, bytes, sizeof bytes, at) == static_cast<ssize_t>(sizeof bytes) &&
         plat::WriteAllAt(files, out, bytes, sizeof bytes, at);
}

// Under the hold: the records written since the bulk copy began and the
// file's growth, copied again; the copy cut to the file's length. False when
// the store was opened anew meanwhile (the copy is then of another file).
bool CatchUp(Mind& ai, int in, int out, off_t copied) {
  Hold hold(ai);
  std::vector<std::int32_t> written;
  if (!ai.bd.BrainDatabaseFile.TakeWrites(written)) return false;
  struct stat st {};
  if (::fstat(in, &st) != 0) return false;
  plat::FileSystem& files = ai.os.files;
  for (const std::int32_t n : written) {
    if (static_cast<off_t>(n) * cellfmt::kRecordSize <= copied && !CopyRecord(files, in, out, n)) return false;
  }
  return CopyRange(files, in, out, copied, st.st_size, std::stop_token{}) && files.Truncate(out, st.st_size) == 0;
}

void MakeBackup(Mind& ai, const std::string& database, const std::string& backup, const std::stop_token& stop) {
  plat::FileSystem& files = ai.os.files;
  const std::string partial = StartFile(ai, kBackupWorkName);
  const int in = ::open(database.c_str(), O_RDONLY | O_CLOEXEC);
  files.Unlink(partial);
  // The copy holds the FTP pass too: the owner's alone, as the database.
  const int out = files.Open(partial, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  struct stat st {};
  bool whole = in >= 0 && out >= 0 && ::fstat(in, &st) == 0 && CopyRange(files, in, out, 0, st.st_size, stop) &&
               CatchUp(ai, in, out, st.st_size);
  if (!whole) {
    Hold hold(ai);
    std::vector<std::int32_t> dropped;
    ai.bd.BrainDatabaseFile.TakeWrites(dropped);
  }
  if (out >= 0) whole = files.Close(out) == 0 && whole;
  if (in >= 0) ::close(in);
  if (!whole || !plat::PutInPlace(files, partial, backup)) files.Unlink(partial);
}

// The database and the backup when a copy is due, with the store keeping
// the records written from now on; false when none is.
bool BackupDue(Mind& ai, std::string& database, std::string& backup) {
  Hold hold(ai);
  CellStore& file = ai.bd.BrainDatabaseFile;
  if (!file.IsOpen()) return false;
  database = file.Path();
  backup = StartFile(ai, kBackupName);
  if (BackupIsCurrent(database, backup)) return false;
  file.TrackWrites();
  return true;
}

}  // namespace

void BackupBrainDatabase(Mind& ai) {
  EndBackup(ai);
  // A worker that could not be waited for is still making one.
  if (ai.bd.BackupThread.joinable()) return;
  std::string database, backup;
  if (BackupDue(ai, database, backup)) MakeBackup(ai, database, backup, std::stop_token{});
}

void StartBackup(Mind& ai) {
  if (ai.bd.KeepLastBackup != 0 || ai.bd.BackupThread.joinable()) return;
  std::string database, backup;
  if (!BackupDue(ai, database, backup)) return;
  try {
    ai.bd.BackupThread = std::jthread([&ai, database, backup](std::stop_token stop) {
      MakeBackup(ai, database, backup, stop);
    });
  } catch (const std::system_error&) {
    MakeBackup(ai, database, backup, std::stop_token{});
  }
}

void EndBackup(Mind& ai) {
  std::jthread& worker = ai.bd.BackupThread;
  if (!worker.joinable()) return;
  worker.request_stop();
  // The worker takes the hold for its last step: a caller holding it can
  // only ask; the copy then finds the store closed and is dropped.
  if (plat::HoldsHeld() > 0) return;
  worker.join();
}
