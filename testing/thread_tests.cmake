# The tests that start threads: what the ThreadSanitizer build (MINDCORE_TSAN,
# .ci/run) builds and runs. MINDCORE_THREAD_TESTS_<program> is the gtest
# filter of a test program; a program with none is left out of that build.

# The store's parallel open, the sort's renaming and read-ahead threads, the
# backup thread, the generators' worker, the log's scroll lines from workers,
# the chain's budget across threads, the speech, tune, wave and song players,
# the image worker, UDP's resolver, the window-message socket, the MIDI roads
# and the test kit's own waits and servers.
string(JOIN ":" MINDCORE_THREAD_TESTS_mindcore_tests
  CellStoreParts.* CellStoreMap.* SortTest.* SortRemovalTest.* SortEquivalence.* Durability.*
  WorkerSlot.* Scrole.* ActivationTest.* ChainBudgetTest.* SpeechTest.* SpeechWorker.* SpeechWithoutVoices.*
  TunePlayerTest.* TuneSequencer.* WaveFiles.* MediaPlayer.* SoundRoad.* ImageCore.* Udp.* SocketChannelTest.*
  Kit.* HoldTest.* MidiInput.* DmxOutput.* MidiSequencer.* MidiInProcess.* WaitFor.*)
# The same on the real toolkit with both threads live: worker threads,
# downloads, look-ups, text search, matrix replay, the sort and the image scan
# on the desktop, the toolkit's own calls across threads and page fetches.
string(JOIN ":" MINDCORE_THREAD_TESTS_platform_qt_tests
  WorkerThreads.* DownloadsOnTheDesktop.* SilentServerDownload.* ThreadDownloadWord.* SilentResolver.*
  TextSearchOnTheDesktop.* MatrixReplayWithAWorker.* SortOnTheDesktop.* ImageLoadScanOnTheDesktop.*
  QtUiTest.* QtTcpWatch.* QtPageTest.*)
# The face window's speech worker.
string(JOIN ":" MINDCORE_THREAD_TESTS_facewin_tests FacewinTest.* SpeechScript.*)
