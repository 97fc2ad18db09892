// Routines of the conversation engine.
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
#include <string>

#include "engine/engine_state.h"

struct Mind;

// ---- Intake (engine/intake.cpp) -------------------------------------------------
void Timer1Input(Mind& ai);
void EnterInput(Mind& ai);
// The interval the main timer is armed with once a cycle is over: the main
// interval, or a short one while an Enter that came during the cycle waits,
// so that its line is taken at once and not a whole interval later.
std::int32_t NextPassMs(Mind& ai);
// The user changed the input box: when it showed a queued line, that line goes
// on by itself and the box keeps only what the user typed.
void InputBoxChanged(Mind& ai);
void LogInput(Mind& ai);
void LogNoOutput(Mind& ai);
// 1 when the cell's word occurs in MiscVar, blanking it there unless either
// order is 4.
std::uint8_t BlankNodeCellWord(Mind& ai, std::int32_t cell, std::int32_t gateOrder);

// ---- Reply state (engine/reply_state.cpp) -----------------------------------------
void ResetVars(Mind& ai);
void ResetProcessMode(Mind& ai);
std::int32_t ReadRQTag(Mind& ai, std::int32_t rq);
// The log label of output kind 1..25 (", OU: BD,  Brain Database"); "" otherwise.
const std::string& OutputKindLabel(int kind);

// ---- Stage order (engine/process_input.cpp) ---------------------------------------
void ProcessInput(Mind& ai, const std::string& caller);

// ---- Words and sentence code (engine/disect_input.cpp) -------------------------------
void DisectInput(Mind& ai);
// DisectInput on a text the system made (a reply being rebuilt): the preset
// words in it are only words, so a reply "exitai" does not stop the program.
void DisectReply(Mind& ai);
void CollectEmotionCodes(Mind& ai);
void LookForPaterns(Mind& ai);

// ---- Reply choice (engine/choose_answer.cpp) --------------------------------------
void ChooseAnswer(Mind& ai);
void CheckPreviousAnswer(Mind& ai);

// ---- Delivery (engine/say_print.cpp) ------------------------------------------------
void SayPrint(Mind& ai, const std::string& text, const std::string& caller);
std::string FullStop(Mind& ai, const std::string& text);
void OutputToClipboard(Mind& ai);

// ---- Stages of the engine built elsewhere in this folder -------------------------------
// Translation passes over the TF zone (engine/translation.cpp); the reply that
// the order field (field 3) of the activated cell asks for.
void TransInputUsingTF(Mind& ai);
// Stages the keyword of the cell in the record buffer (number in LoopIndex)
// for the keyword stage; operation 3 sets Field2ThreeCell.
void OneAndHalf(Mind& ai);
// The QNV answer; leaves it in ToPrintTrace[6] (engine/qnv.cpp).
void ThirdPassTF(Mind& ai);
// The "functionqnv" keyword's answer on the text in ToPrint, left in ToPrint.
void FunctionQNV(Mind& ai);
// Pattern recognition (engine/pattern_recognition.cpp).
void PattenRecognition(Mind& ai);
// The reply that the order field (field 3) of the cell in the record buffer
// asks for (engine/pattern_recognition.cpp).
void TransInputUsingField3(Mind& ai);
// Expands the tags of MiscVar into ToPrint; "use" tags read cell MiscInt,
// "activate" activates PRCell.
void PRTags(Mind& ai);
// Sentence type: returns the candidate text (engine/sentence_type.cpp).
std::string SentenceType(Mind& ai, const std::string& text, const std::string& caller);
// Replaces the tags of a reply text by input words chosen through the codes.
std::string STTags(Mind& ai, const std::string& text, const std::string& codes);
// Sentence-code cells learnt from the lines of a text file, and the append
// of a staged cell after the last one (engine/sentence_codes_from_text.cpp).
void SCFromText(Mind& ai, const std::string& file);
void PutInBD(Mind& ai);
// Short-term memory (engine/short_term_memory.cpp). MoodIndicator and
// PTTISTMOTPTOM belong to the idle housekeeping.
void ScanDataStore(Mind& ai);
void PutInDataStore(Mind& ai);
void MoodIndicator(Mind& ai);
void PTTISTMOTPTOM(Mind& ai);
// Subject (engine/subject.cpp). Subject answers for SubjectWord, leaving its
// reply in MiscVar.
void Subject(Mind& ai);
void SubjectFileRead(Mind& ai);
void SubjectNew(Mind& ai);
// Expected input (engine/expected_input.cpp).
void ExpectedInput(Mind& ai);
// Special sentence-code functions (engine/sentence_code_functions.cpp);
// SpecialSCFunctions returns 0 to stop the pipeline.
void StoreNumbers(Mind& ai);
std::int32_t SpecialSCFunctions(Mind& ai);
void WSBOutput(Mind& ai);
// Gap in time (engine/gap_in_time.cpp).
void GapInTime(Mind& ai);
// The input filter (engine/input_filter.cpp).
void InputFiltre(Mind& ai);
// A mood mark "<v:" followed by a digit 1 to 9 in a cell's marks adds the
// digit to VibeValues[1] and counts it in VibeValues[2] (engine/internal.cpp).
void AddVibeDigit(Mind& ai, const std::string& marks);
// Emotions (engine/emotions.cpp); EmotionResponse also sets ReplyQuality.
void EmotionFound(Mind& ai);
std::string EmotionResponse(Mind& ai, const std::string& caller);
// The marks with their feeling count raised by one; raises MiscInt to it.
std::string EmotionFTag(Mind& ai, const std::string& marks);
// Pushes the cell onto cell 935's list; returns the cell that dropped off.
std::int32_t EmotionCellPush(Mind& ai, std::int32_t value, std::int32_t cell);
// The input with its nouns and verbs swapped for later ones of the brain.
std::string EmotionWordSwap(Mind& ai);
// The date and time into the event counters 171 to 175 (engine/gap_in_time.cpp).
void DateTimeVars(Mind& ai);
// File-fed input (engine/input_filter.cpp): one pass of "fileread", the
// idle-tick step that runs it, and one line of "filereadline".
void ReadFileToInput(Mind& ai);
void FileToInputTick(Mind& ai);
void ReadFileLine(Mind& ai);
// The path of the song in a line typed with ".mp3" in it, without quotes.
std::string MP3PathInLine(const std::string& line);
// The output filter (engine/output_filter.cpp). (Not the candidate table
// OutPutFiltre.) SetSearchWords refreshes SearchWords on every filter pass.
void OutputFiltre(Mind& ai, const std::string& mode);
void SetSearchWords(Mind& ai);
// The grammar rebuilders (engine/grammar_rebuilders.cpp). OutputFiltreFour
// orders the words of a text by the best-fitting learned sentence code and
// leaves the fit's percentage in MiscInt and its cell in MiscInt6;
// OutputFiltreTwo rebuilds the text as subject, verb, modifiers, article,
// object.
std::string OutputFiltreFour(Mind& ai, const std::string& text, const std::string& caller, std::int32_t kind);
std::string OutputFiltreTwo(Mind& ai, const std::string& text, const std::string& caller, std::int32_t kind);
