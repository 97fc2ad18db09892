// State of the conversation engine.
//
// One engine cycle: Timer1Input takes a line (from the input box, the put-in
// queue or ImmediateInput) through the input gate, ProcessInput lets each
// stage leave its answer in ToPrint / ReplyQuality and files it in the
// stage's slot of the candidate table OutPutFiltre / OutPutRQ, ChooseAnswer
// puts the winner back into ToPrint, OutputFiltre rewrites it, SayPrint
// delivers it and ResetVars clears the per-input state.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <string>
#include <thread>

// A count and entries 1..N of cell numbers (entry 0 unused).
template <size_t N>
struct CountedCells {
  std::int32_t Count = 0;
  std::array<std::int32_t, N + 1> Entry{};
};

// The number of slots of the candidate table, 0 to 31; 1 to 25 are the
// output kinds.
inline constexpr int kSlotCount = 32;
inline constexpr int kOutputKinds = 25;

struct Mind;

// The engine's calls into the shell, the layer above it. Every Mind sets them
// as it is made (mind/mind.cpp).
struct EngineHooks {
  // Redraws the counters graph of the image window.
  void (*ShowStats)(Mind& ai) = nullptr;
  // The main pass's idle housekeeping, status strip and run check.
  void (*StuffOnTimer)(Mind& ai) = nullptr;
  void (*StatusStrip)(Mind& ai) = nullptr;
  void (*CheckRun)(Mind& ai) = nullptr;
};

struct Engine {
  EngineHooks Hooks;

  // ---- Shared scratch --------------------------------------------------------
  // Scratch text and numbers; they hold a value across a call only where a
  // routine says it takes its argument there.
  std::string MiscVar;
  std::int32_t MiscInt = 0;
  std::int32_t MiscNumber = 0;
  std::int32_t LoopIndex = 0;
  // Working reply of several stages; the pattern stage leaves its search
  // words here and LookForPaterns its repeat text.
  std::string TempToPrint;
  // The large text buffer (the input box's whole text before its length test).
  std::string BigText;

  // ---- Intake --------------------------------------------------------------
  // The current input line; empty when no input is being handled.
  std::string AiInput;
  // The box text seen on the previous tick: a line is taken when the box
  // still reads the same.
  std::string PreviousBoxText;
  // 1 during a tick that takes its input.
  std::int32_t TakeInput = 0;
  // An input handed in by the tag interpreter or the receivers, taken on the
  // tick it is seen.
  std::string ImmediateInput;
  // 1 when ImmediateInput holds a line queued inside this program (moved
  // there from the input queue): it is not outside input.
  std::uint8_t ImmediateInputLocal = 0;
  // 1 when ImmediateInput came in from the network: a visitor of the web
  // server or a UDP peer.
  std::uint8_t ImmediateInputRemote = 0;
  // 1 when ImmediateInput is a web visitor's text that may only talk: the
  // web server's owner has not let visitors give commands.
  std::uint8_t ImmediateInputTalkOnly = 0;
  // Copies of the taken input: for the window-message sender, the UDP sender,
  // the "if8or9do10or11" stage and the learning of new words.
  std::string LastInput;
  std::string SendInput;
  std::string MatchInput;
  std::string RawInput;
  // 1 from the start of a tick until it returns without a cycle, or until
  // ResetVars ends the cycle. The MIDI input thread tests and sets it too.
  std::atomic<std::uint8_t> EngineBusy{0};
  // An Enter that came while a cycle ran: the next tick takes its line.
  bool EnterDeferred = false;
  // The lines of the Enters that came while a cycle ran, oldest first: each
  // is what the box held at its Enter, less what was taken or Entered before
  // it. Keys that come after an Enter are not part of its line.
  std::deque<std::string> EnteredLines;
  // True from an Enter's taking of a line (EnteredLine) to the intake that
  // follows: with automatic input off only such a box line is taken.
  bool BoxEntered = false;
  std::string EnteredLine;
  // The box text that the running cycle has taken and not yet taken out of
  // the box.
  std::string BoxLineTaken;
  // The input box is the user's: a queued line is put into it only while it
  // is empty, and these remember that line while it stands there. What the
  // user types into or around it stays the user's own line; the queued line
  // goes on by itself (BoxPutInHandedOn once it is on its way).
  std::string BoxPutIn;
  bool BoxPutInHandedOn = false;
  // With automatic input off, the next tick takes the queued line put into
  // the box as an Enter would.
  bool QueuedLineEnter = false;
  // 1 when the line of this cycle was taken from the input box: only such a
  // cycle empties the box.
  std::uint8_t InputFromBox = 0;
  // The user's text in the box on the tick a line from elsewhere was taken:
  // after that line's cycle the box is followed on from it, so a line the
  // user leaves standing is still taken on the next tick.
  std::string BoxSeen;

  // ---- Reply state ---------------------------------------------------------
  // The reply text and its reply quality.
  std::string ToPrint;
  std::int32_t ReplyQuality = 0;
  // The candidate table: the reply of each output kind and its RQ. (Not to be
  // confused with the routine OutputFiltre, the output filter.)
  std::array<std::string, kSlotCount> OutPutFiltre;
  std::array<std::int32_t, kSlotCount> OutPutRQ{};
  // Codes of the stages that gave nothing, each followed by a blank.
  std::string NoOutputList;
  // Copies of ToPrint kept at fixed points, entries 1 to 21 (0 unused).
  std::array<std::string, 22> ToPrintTrace;
  // The processing mode of the current input (field 1 of cell 832).
  std::int32_t ProcessMode = 0;

  // ---- Words and sentence code of the input -------------------------------------
  std::array<std::string, 50> InputWords;       // entries 1 to 49
  std::int32_t InputWordCount = 0;
  std::array<std::string, 50> InputWordsCopy;   // entries 1 to 49
  std::array<std::int32_t, 50> WordCellNumber{};  // 0: the word has no cell
  std::string SentenceCode;
  std::string InputSentenceCode;
  // Sentence-type entries: two capitals, a colon, the word position, a colon.
  std::string STOutputCodes;
  // Sentence-type words of the last input (the "ST: " of the daily log).
  std::string STTypeWords;
  // The cell words marked "OV:" (a verb) and "OW:" (another word).
  std::string OVWord;
  std::string OWWord;
  // [0] subject word, [1] object word, [2] and [3] their positions.
  std::array<std::string, 4> NounWords;
  // [1] sum and [2] count of the mood digits of matched cells; [3] working value.
  std::array<std::int32_t, 4> VibeValues{};
  // Cells of the words found, appended per input.
  CountedCells<300> InputCellList;
  // Cell of the last found word whose cell number is above 1.
  std::int32_t LastInputWordCell = 0;
  // [2] the first number word met, [3] the last later one.
  std::array<std::int32_t, 9> InputNumbers{};
  // Running sum of word types; carried over between inputs.
  std::int32_t SentenceValue = 0;
  // Words without a cell, each followed by a blank.
  std::string BadWordList;

  // ---- Translation passes, pattern recognition, QNV and sentence types -------
  // (engine/translation.cpp, pattern_recognition.cpp, qnv.cpp,
  // sentence_type.cpp, sentence_codes_from_text.cpp)
  std::int32_t Field2ThreeCell = 0;
  std::int32_t KeywordSourceCell = 0;
  std::string PattenString;
  CountedCells<4> SCMatchCells;
  std::uint8_t PRWordAfterFlag = 0;
  std::uint8_t QNVAnswered = 0;
  // The input word the BD stage walks, and the last cell of its walk.
  std::string TFWord;
  std::int32_t TFLastCell = 0;
  // The input's verb: [0] the word, [1] its cell number as text, [2] the
  // cell's field 11. (NounWords above holds the noun the same way.)
  std::array<std::string, 3> VerbWords;
  // Cell words of the last adjective and adverb met.
  std::string AdjectiveWord;
  std::string AdverbWord;
  // The last reply that TransInputUsingField3 took.
  std::string Field3Reply;
  // Parameters of a command cell's program start.
  std::string RunParameters;
  // The frame of a type-23 reply: field 9 before it, field 10 after it.
  std::string Type23Prefix;
  std::string Type23Suffix;
  // The QNV answer being built and the noun's detail words, entries 0 to 39.
  std::string BuildingAnswer;
  std::array<std::string, 40> AnswerWords;
  // The pattern cell whose field 11 holds tags, and the cell an "activate"
  // tag activates.
  std::int32_t PRCell = 0;
  // The name "prsetname" remembered and its cell (0 = none); kept across inputs.
  std::string PRName;
  std::int32_t PRNameCell = 0;
  // 1 while PRTags activates the cell of an operation-3 text: a PRTags call
  // inside that activation does not start it again.
  std::uint8_t PRTagsActivating = 0;
  // The input's subject and object words; kept until an input with a noun.
  std::string STSubjectWord;
  std::string STObjectWord;
  // The input's sentence-type codes in word order, lower case ('aq:ry:').
  std::string STCodeSequence;
  // The lock-key cell whose key fitted for this input and the one before.
  std::int32_t STMatchedCell = 0;
  std::int32_t STPreviousCell = 0;
  // 1 while the lines of a file go through DisectInput: the preset words
  // ("exitai" ...) do not act on them.
  std::uint8_t PresetWordsOff = 0;
  // True when the text DisectInput was given last was an exit or restart
  // word that took effect: the input ends the cycle there, and no stage runs
  // on the words of the input before it.
  bool StopWordTaken = false;

  // ---- Short-term memory, subject, expected input and sentence-code functions --
  // (engine/short_term_memory.cpp, subject.cpp, expected_input.cpp,
  // sentence_code_functions.cpp)
  std::int32_t STMSize = 0;
  std::array<std::string, 101> STMCodes;     // entries 1 to 100
  std::array<std::uint8_t, 101> STMRepeats{};  // entries 1 to 100
  std::string STMTopWord;
  std::uint8_t SDSFixTriggered = 0;
  // The mood value that the reply choice logs after "RQW:".
  std::int32_t RQWeight = 0;
  // Newest entry of the short-term memory (0 before the first input); it runs
  // up to STMSize + 1, one beyond the scanned window 2..STMSize.
  std::int32_t STMIndex = 0;
  std::array<std::string, 101> STMInputs;     // entries 1 to 100
  std::array<std::string, 101> STMFollowUps;  // entries 1 to 100; empty = none
  std::array<std::uint8_t, 101> STMRQ{};      // entries 1 to 100
  // Running highest repeat count of a consolidation.
  std::int32_t STMTopRepeats = 0;
  // Field 8 of the cell found for the most repeated code; becomes the
  // follow-up of the entries stored after it.
  std::string TranslationWeightString;
  // The follow-up that every new entry takes until MoodIndicator hands it over.
  std::string PendingFollowUp;
  // The word the most repeated one displaced.
  std::string STMPreviousTopWord;
  // The mood lamp's colour (red in the low byte); 0 = none yet.
  std::int32_t MoodLampColour = 0;
  // The subject word (kept between inputs), whether Subject matched a subject
  // cell, the subject file and the word it last answered for, the text of
  // the last subject, and the hits of subject cells 841..859 (index 1..19).
  std::string SubjectWord;
  std::uint8_t SubjectFound = 0;
  std::string SubjectFile;
  std::string SubjectFileLastWord;
  std::string CurrentSubject;
  std::array<std::int32_t, 20> SubjectHits{};
  // Expected input: the cell whose answer is awaited (below 2: none), the
  // question to repeat, the reminders given and the waiting flag.
  std::int32_t ReplacedEIVar = 1;
  std::string ExpectedQuestion;
  std::int32_t EIAskCount = 0;
  std::uint8_t EIActive = 0;
  // The sensor word the WSB stage offered last.
  std::string PreviousWSBText;
  // 1 when the input of this cycle came in through ImmediateInput (a peer, a
  // web form, a tag) rather than the input box.
  std::uint8_t InputFromOutside = 0;
  // 1 when it came in from the network (ImmediateInputRemote): such an input
  // can't end or restart the Ai.
  std::uint8_t InputFromNetwork = 0;
  // 1 when it is a web visitor's conversation (ImmediateInputTalkOnly): it
  // changes no setting and no debug mode, and runs no cell by number.
  std::uint8_t InputTalkOnly = 0;

  // ---- Reply choice ----------------------------------------------------------
  // The last nine replies chosen, entries 1 to 9, and the index written last.
  std::array<std::string, 10> PreviousAnswers;
  std::int32_t PreviousAnswerIndex = 0;
  // Code of the output kind that won ("BD", "RAS" ...), and its log line.
  std::string PreviousOutputProcess;
  std::string PreviousOutputLine;
  std::string STSkipWord;
  // 1 = a reply may repeat one of the last nine.
  std::uint8_t AllowRepeat = 0;

  // ---- Delivery --------------------------------------------------------------
  // The text the messaging step sends on later in the cycle.
  std::string SendOutput;
  // The delivered text, and the last one that was not empty.
  std::string LastOutput;
  std::string LastNonEmptyOutput;
  // A sentence to queue as input once the reply is out.
  std::string InputAfterOutput;
  // The cell whose template builds the answer page; -1 = skip this cycle's page.
  std::int32_t HtmlTemplateCell = 831;
  // Timer-1 ticks during which new input is refused.
  std::int32_t SRFilterHold = 0;
  // 1 = the window-message sender holds the reply until the UDP peer answers.
  std::uint8_t WaitForLMReply = 0;
  // 1 = an empty reply is logged as such.
  std::uint8_t AlwaysAnswer = 1;
  // The word the UDP sender asks the peer about.
  std::string UDPBadWord;
  // The name of the routine that last handed text to SayPrint.
  std::string SayPrintFrom;
  // The thread on which SayPrint delivers a reply now (none between replies):
  // a cell that it activates and that asks for the reply to be said again on
  // that thread only hands it the text.
  std::atomic<std::thread::id> SayPrintThread{};
  // 1 while the window-message sender is not to run in the messaging step.
  std::uint8_t SendWindowDone = 0;

  // ---- Output filter and grammar rebuilders ----------------------------------
  // (engine/output_filter.cpp, grammar_rebuilders.cpp)
  // The cell of the learned sentence code that fitted a reply best (below 2:
  // no code character matched); the fit's percentage is left in MiscInt.
  std::int32_t MiscInt6 = 0;
  // The word the download search looks for; every filter pass refreshes it
  // from the words of the last dissected text.
  std::string SearchWords;

  // ---- Mood and idle housekeeping counts that the cycle resets -----------------
  // The mood text of the status strip.
  std::string MoodLampText;
  std::int32_t MoodCount = 0;
  std::int32_t TimerLoopMinusOne = 0;

  // ---- File-fed input ("fileread", "filereadline") ----------------------------
  // The file being fed, and its follow-on file and line past its end.
  std::string FileToInputName;
  std::string FileToInputNext;
  std::int32_t FileToInputNextLine = 0;
  // 0 = no file is fed; otherwise a pass delivers line FileToInputLine - 1.
  std::int32_t FileToInputLine = 0;
  // The line being delivered and the line counter of the pass.
  std::string FileToInputText;
  std::int32_t FileToInputCount = 0;
  // 1 = each line is said instead of typed into the input box.
  std::uint8_t FileToInputSay = 0;
  // The main-timer interval is multiplied by it after each pass (0 = kept).
  std::int32_t FileToInputFactor = 0;
  // Activated once when the feeding has ended (above 1).
  std::int32_t FileToInputEndCell = 0;
  // 1 while ReadFileToInput runs: speech then stays on the main thread.
  std::uint8_t SpeakInline = 0;
};
