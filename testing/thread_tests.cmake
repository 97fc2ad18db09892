# The tests that start threads: what the ThreadSanitizer build (MINDCORE_TSAN,
# .ci/run) builds and runs. MINDCORE_THREAD_TESTS_<program> is the gtest
# filter of a test program; a program with none is left out of that build.
# A program there is built from its sources that hold tests of its filter;
# MINDCORE_THREAD_TEST_NEEDS_<program> names the other sources it needs.

# The store's parallel open, the sort's renaming and read-ahead threads, the
# backup thread, the generators' worker, the log's scroll lines from workers,
# the chain's budget across threads, the speech, tune, wave and song players,
# the image worker, UDP's resolver, the window-message socket, the MIDI roads
# and the test kit's own waits and servers.
# Left out (after the "-"): the readers of a map cut under them. When a read
# finds its page lost, the bus-error handler maps zero pages over the lost
# ones (common/map_guard.cpp); the sanitizer takes that mmap for a write by the
# faulting thread, and the other reader's read of the same page, by design
# either the old bytes or zeros, for a race with it.
string(JOIN ":" MINDCORE_THREAD_TESTS_mindcore_tests
  CellStoreParts.* CellStoreMap.* SortTest.* Steps/SortBlockedRename.* SortRemovalTest.* SortEquivalence.* Durability.*
  WorkerSlot.* Scrole.* ActivationTest.* ChainBudgetTest.* SpeechTest.* SpeechWorker.* SpeechWithoutVoices.*
  TunePlayerTest.* TuneSequencer.* WaveFiles.* MediaPlayer.* SoundRoad.* ImageCore.* Udp.* SocketChannelTest.*
  Kit.* HoldTest.* MidiInput.* DmxOutput.* MidiSequencer.* MidiInProcess.* WaitFor.*)
string(APPEND MINDCORE_THREAD_TESTS_mindcore_tests "-Durability.ReadersOnTwoThreadsOutliveACutUnderThem")
# The same on the real toolkit with both threads live: worker threads,
# downloads, look-ups, text search, matrix replay, the sort and the image scan
# on the desktop, the toolkit's own calls across threads and page fetches.
# SilentResolver is left out: it runs itself again in a forked child that
# enters new user namespaces, and the sanitizer's runtime starts a thread of
# its own in every forked child, where unshare(CLONE_NEWUSER) then fails.
string(JOIN ":" MINDCORE_THREAD_TESTS_platform_qt_tests
  WorkerThreads.* DownloadsOnTheDesktop.* SilentServerDownload.* ThreadDownloadWord.*
  TextSearchOnTheDesktop.* MatrixReplayWithAWorker.* SortOnTheDesktop.* ImageLoadScanOnTheDesktop.*
  QtUiTest.* QtTcpWatch.* QtPageTest.*)
# The channel peer the program's main becomes when a test starts it as one.
set(MINDCORE_THREAD_TEST_NEEDS_platform_qt_tests platform/qt/qt_channel_test.cpp)
# The face window's speech worker.
string(JOIN ":" MINDCORE_THREAD_TESTS_facewin_tests FacewinTest.* SpeechScript.*)
