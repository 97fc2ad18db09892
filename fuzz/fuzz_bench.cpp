/*
 * Puts a Mind used for fuzzing back to a known start without building a new one. BrainSnapshot
 * copies the database's plain fields and the whole bytes of its file; Arm then has the store note
 * its writes, and Restore undoes them record by record, or rewrites the file when that can't be
 * shown to be enough. Holds checks the result against the saved bytes. RenewMind does the same job
 * for the Mind's other working parts, destroying and rebuilding them in place, and leaves the
 * database to the snapshot.
 */
#include "fuzz/fuzz_bench.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>

#include "braindb/braindb.h"
#include "braindb/cell_record.h"
#include "common/common.h"

namespace fuzzkit {

namespace fs = std::filesystem;

// ---- BrainSnapshot ----------------------------------------------------------------

namespace {

// BrainDb's members but the open file, the backup worker, the thread that
// lets go of a replaced database and the settings file (which is shut
// between routines). A member added to BrainDb must be
// added here: the size check below (the open file's own size left out)
// fails until then.
#define FUZZ_BRAINDB_STATE(DO)                                                                                  \
  DO(NNExpandedFields) DO(BDLastEntry) DO(ScanLastCell) DO(TFSearchCell) DO(PutInTFFields) DO(IsItInTF)         \
  DO(LookInTFForMode) DO(TFFoundCell) DO(TFFoundCellOrZero) DO(From4TF) DO(TFFoundFields) DO(KeepLastBackup) \
  DO(Record1Recovered) DO(SortReplacedHook) DO(WriteFailing) DO(WriteBackFailing) DO(WriteBackTriedAt)       \
  DO(TrainingMovesPending) DO(TrainingMovesTriedAt)                                                            \
  DO(LastSaveHour) DO(BrainEditorCell) DO(SettingsPath) DO(DaRevidazoRecord)
static_assert(sizeof(BrainDb) - sizeof(CellStore) == 6056 + sizeof(std::jthread),
              "BrainDb changed: keep FUZZ_BRAINDB_STATE whole");

// Used both ways: live to saved in the constructor, saved to live in Restore. The file members are
// not copied, so Restore must deal with them itself.
void CopyState(BrainDb& to, const BrainDb& from) {
#define FUZZ_COPY(member) to.member = from.member;
  FUZZ_BRAINDB_STATE(FUZZ_COPY)
#undef FUZZ_COPY
}

}  // namespace

BrainSnapshot::BrainSnapshot(Mind& ai) : ai_(ai), state_(std::make_unique<BrainDb>()) {
  CopyState(*state_, ai.bd);
  if (ai.bd.SettingsFile.IsOpen()) Fail("the settings file is open at the snapshot");
  open_ = ai.bd.BrainDatabaseFile.IsOpen();
  if (!open_) return;
  path_ = ai.bd.BrainDatabaseFile.Path();
  relative_ = fs::relative(path_, ai.StartFolder).string();
  bytes_ = Slurp(path_);
  Stat();
}

BrainSnapshot::~BrainSnapshot() = default;

void BrainSnapshot::Stat() {
  struct stat st {};
  if (::stat(path_.c_str(), &st) != 0) Fail("can't stat " + path_);
  device_ = st.st_dev;
  inode_ = st.st_ino;
}

void BrainSnapshot::Arm() {
  if (open_) ai_.bd.BrainDatabaseFile.TrackWrites();
}

// A false return may come after some records are already written back; that does no harm, because
// Restore then rewrites the whole file.
bool BrainSnapshot::RestoreRecords() {
  CellStore& store = ai_.bd.BrainDatabaseFile;
  std::vector<std::int32_t> written;
  if (!store.TakeWrites(written) || !store.IsOpen() || store.CutShort() || store.Path() != path_) return false;
  struct stat st {};
  // A file replaced under the same path has another inode, and one that grew or shrank has another
  // size; rewriting single records would not undo either.
  if (::stat(path_.c_str(), &st) != 0 || st.st_dev != device_ || st.st_ino != inode_ ||
      static_cast<size_t>(st.st_size) != bytes_.size())
    return false;
  std::sort(written.begin(), written.end());
  written.erase(std::unique(written.begin(), written.end()), written.end());
  const size_t size = cellfmt::kRecordSize;
  CellRecord cell;
  for (const std::int32_t n : written) {
    // Records count from 1, so record 3 starts two record sizes in. For n = 0 the unsigned offset
    // wraps, but n is tested before the offset is used.
    const size_t at = static_cast<size_t>(n - 1) * size;
    if (n < 1 || n > store.RecordCount() || at + size > bytes_.size()) return false;
    const auto* was = reinterpret_cast<const unsigned char*>(bytes_.data() + at);
    DecodeCell(was, cell);
    // Decoding and encoding again need not give the same bytes, so the stored record is compared
    // with the saved one.
    if (!store.Write(n, cell) || std::memcmp(store.RecordBytes(n), was, size) != 0) return false;
  }
  return true;
}

void BrainSnapshot::RestoreWhole() {
  CellStore& store = ai_.bd.BrainDatabaseFile;
  store.Close();
  std::error_code ec;
  fs::remove_all(path_, ec);
  WriteSparse(path_, bytes_, 0600);
  if (!store.Open(path_)) Fail("can't open " + path_);
  // The new file may have another inode; with the old one kept, RestoreRecords would refuse from
  // then on.
  Stat();
}

bool BrainSnapshot::Holds() const {
  const CellStore& store = ai_.bd.BrainDatabaseFile;
  if (!open_) return !store.IsOpen();
  if (!store.IsOpen() || Slurp(path_) != bytes_ || static_cast<size_t>(store.RecordCount()) * cellfmt::kRecordSize != bytes_.size())
    return false;
  // The word index agrees with the records.
  for (std::int32_t n = 1; n <= store.RecordCount(); ++n) {
    const std::string_view word = CellWordOf(store.RecordBytes(n));
    // Records may share a word: with it in 4 and 9, an answer of 4 passes for both, while 9 fails
    // at n = 4.
    if (!word.empty() && store.FindWord(word, 1, store.RecordCount()) > n) return false;
  }
  return true;
}

void BrainSnapshot::Restore(bool touched) {
  if (open_) {
    if (touched || !RestoreRecords()) RestoreWhole();
  } else {
    ai_.bd.BrainDatabaseFile.Close();
  }
  ai_.bd.SettingsFile.Close();
  CopyState(ai_.bd, *state_);
}

// ---- RenewMind --------------------------------------------------------------------

namespace {

template <class T, class... Args>
void Renew(T& object, Args&&... args) {
  // The new object takes the same storage, so its address stays as it was.
  std::destroy_at(&object);
  std::construct_at(&object, std::forward<Args>(args)...);
}

}  // namespace

void RenewMind(TestMind& t) {
  Mind& ai = t.ai;
  // The hooks live inside the parts destroyed below, so they are copied out first and put back at
  // the end.
  const LogHooks logHooks = ai.log.Hooks;
  const EngineHooks engineHooks = ai.engine.Hooks;
  const CellsHooks cellsHooks = ai.cells.Hooks;
  const MessagingHooks msgHooks = ai.msg.Hooks;
  // As the Mind goes: the last member first.
  std::destroy_at(&ai.senses);
  std::destroy_at(&ai.msg);
  std::destroy_at(&ai.kw);
  std::destroy_at(&ai.gen);
  std::destroy_at(&ai.cells);
  std::destroy_at(&ai.engine);
  std::destroy_at(&ai.editor);
  std::destroy_at(&ai.shell);
  std::destroy_at(&ai.log);
  // Renewed while those parts are gone, so none of them lives across the change of platform.
  Renew(t.mem, nullptr);
  std::construct_at(&ai.log);
  std::construct_at(&ai.shell);
  std::construct_at(&ai.editor);
  std::construct_at(&ai.engine);
  std::construct_at(&ai.cells);
  std::construct_at(&ai.gen);
  std::construct_at(&ai.kw);
  std::construct_at(&ai.msg);
  std::construct_at(&ai.senses);
  ai.log.Hooks = logHooks;
  ai.engine.Hooks = engineHooks;
  ai.cells.Hooks = cellsHooks;
  ai.msg.Hooks = msgHooks;
}

}  // namespace fuzzkit
