// The keyword interpreter: the command word in CreateAReply is compared with
// the words of the chain in their fixed order and the matching word's block
// runs. A returning word ends the run there and leaves CreateAReply and
// KeywordCell as they are (callers read them); every other run goes on down
// the chain, through the option steps that stand between the words, to the
// common end that clears both.
#include <array>
#include <mutex>
#include <string_view>

#include "braindb/braindb.h"
#include "cells/cells.h"
#include "common/common.h"
#include "keywords/interpreter.h"
#include "keywords/internal.h"
#include "log/log.h"
#include "engine/engine.h"

using keywords::Family;

namespace {

// Carries out one command word per call of Keywords. A caller fills ai.kw, for instance with
// FillKeywordArgs; Keywords takes BDHold, checks that the run is allowed, reads the word's cell
// into the shared buffer and hands the entries of kChain in turn to Run. Run performs an option
// step or, on a match, passes the word to the function of its family. They all work on the same
// ai.kw strings and the same buffer, so what one block leaves there is what later entries see. The
// order of the table is therefore behaviour: moving an entry changes which steps follow its block.
struct ChainEntry {
  // Compared as a whole and in lower case, so "filecopy" does not catch "filecopyadd" whichever
  // stands first. For the two put steps it is the option looked for in field 11 instead, and the
  // tag step has none.
  std::string_view word;
  Family family;
  // True: the block ends the run.
  bool returns;
};

// The chain in compare order. A block may change CreateAReply, so a later
// word can still match after an earlier block (each test reads it afresh).
constexpr ChainEntry kChain[] = {
    {"imagescanfunctions", Family::kDevices, true },
    {"imageloadscan", Family::kDevices, true },
    {"imageregion", Family::kDevices, true },
    {"imagemerge", Family::kDevices, true },
    {"imageaudio", Family::kDevices, true },
    {"imagestep", Family::kDevices, true },
    {"timeinputcode", Family::kCells, false},
    {"nntraininputf7", Family::kCells, false},
    {"fileindexsearch", Family::kFiles, true },
    {"filegetsort", Family::kFiles, false},
    {"filesafe", Family::kFiles, false},
    {"filessafe", Family::kFiles, false},
    {"filecopyadd", Family::kFiles, false},
    {"fileshuffle", Family::kFiles, false},
    {"minutesadd", Family::kFiles, true },
    {"clearna", Family::kCells, false},
    {"fileconnections", Family::kFiles, true },
    {"imageinstructions", Family::kDevices, false},
    {"uwsave", Family::kDevices, true },
    {"pausesong", Family::kDevices, true },
    {"updatenio", Family::kCells, false},
    {"inputfilter", Family::kFiles, true },
    {"reverse", Family::kFiles, true },
    {"bdresize", Family::kCells, true },
    {"encript", Family::kFiles, true },
    {"scfromtext", Family::kFiles, true },
    {"finddouble", Family::kCells, false},
    {"suffixcopy", Family::kCells, false},
    {"wipeemotion", Family::kCells, false},
    {"suffixfind", Family::kCells, false},
    {"imageplay", Family::kDevices, false},
    {"imageshow", Family::kDevices, false},
    {"imagechangesend", Family::kDevices, false},
    {"sttags", Family::kCells, false},
    {"sttags-activate", Family::kCells, false},
    {"filecopynewname", Family::kFiles, false},
    {"filecopy", Family::kFiles, false},
    {"imageanalog", Family::kDevices, true },
    {"imageanalogreset", Family::kDevices, true },
    {"alarmset", Family::kConversation, false},
    {"cleantrainfiles", Family::kCells, false},
    {"rand", Family::kFiles, false},
    {"greytype", Family::kDevices, false},
    {"imagesave", Family::kDevices, false},
    {"imagescanfunctionscalibrate", Family::kDevices, false},
    {"checkbrainfields", Family::kCells, false},
    {"bulkwrite", Family::kFiles, false},
    {"srfon", Family::kConversation, false},
    {"srfoff", Family::kConversation, false},
    {"cleartagonce", Family::kCells, false},
    {"fullstop", Family::kConversation, false},
    {"imageload", Family::kDevices, false},
    {"filesort", Family::kFiles, false},
    {"filereadline", Family::kFiles, true },
    {"fileread", Family::kFiles, false},
    {"bdtesting", Family::kCells, true },
    {"cleantype", Family::kCells, false},
    {"cleannode", Family::kCells, false},
    {"sixpclean", Family::kCells, false},
    {"checkfixreset", Family::kCells, false},
    {"checkfix", Family::kCells, false},
    {"checkwordsbv", Family::kFiles, false},
    {"a1max", Family::kDevices, false},
    {"a2max", Family::kDevices, false},
    {"a1maxreset", Family::kDevices, false},
    {"a2maxreset", Family::kDevices, false},
    {"filesorttwo", Family::kFiles, false},
    {"filesortthree", Family::kFiles, false},
    {"midistartinput", Family::kDevices, false},
    {"midistopinput", Family::kDevices, false},
    {"mapshow", Family::kDevices, false},
    {"mapcreate", Family::kDevices, false},
    {"mapplace", Family::kDevices, false},
    {"hosttoip", Family::kNetwork, false},
    {"createhtml", Family::kFiles, false},
    {"functionqnv", Family::kCells, false},
    {"functionrq", Family::kCells, true },
    {"autolearn", Family::kCells, true },
    {"braincellerrors", Family::kCells, false},
    {"sortbrain", Family::kCells, false},
    {"filesortfour", Family::kFiles, false},
    {"filewriteoutput", Family::kFiles, false},
    {"face", Family::kDevices, false},
    {"faceon", Family::kDevices, false},
    {"faceoff", Family::kDevices, false},
    {"r2d2on", Family::kDevices, false},
    {"r2d2off", Family::kDevices, false},
    {"beep", Family::kDevices, false},
    {"allowrepeat", Family::kConversation, false},
    {"findkeywords", Family::kFiles, false},
    {"nneeventon", Family::kCells, false},
    {"nneeventoff", Family::kCells, false},
    {"ipautorxon", Family::kNetwork, false},
    {"ipautorxoff", Family::kNetwork, false},
    {"dinactivateon", Family::kDevices, false},
    {"dinactivateoff", Family::kDevices, false},
    {"importfromcsv", Family::kCells, false},
    {"exportbraintocsv", Family::kCells, false},
    {"dtlearn", Family::kCells, false},  // its block decides
    {"messagebox", Family::kConversation, false},
    {"messageboxyesno", Family::kConversation, false},
    {"nneonudpon", Family::kNetwork, false},
    {"nneonudpoff", Family::kNetwork, false},
    {"nneontimeron", Family::kCells, false},
    {"nneontimeroff", Family::kCells, false},
    {"nneonloopon", Family::kCells, false},
    {"nneonloopoff", Family::kCells, false},
    {"", Family::kTagStep, false},
    {"aoutnneon", Family::kCells, false},
    {"aoutnneoff", Family::kCells, false},
    {"doutnneon", Family::kCells, false},
    {"doutnneoff", Family::kCells, false},
    {"playwavsound", Family::kDevices, true },
    {"udprestart", Family::kNetwork, false},
    {"iprxtofile", Family::kNetwork, false},
    {"restartudp", Family::kNetwork, false},
    {"iprxauto", Family::kNetwork, false},
    {"f7tobase10", Family::kCells, false},
    {"usbstopdinf10ms", Family::kDevices, false},
    {"ftp", Family::kNetwork, false},
    {"system", Family::kNetwork, false},
    {"printstm", Family::kConversation, false},
    {"dumpstm", Family::kConversation, false},
    {"udpf8f9send", Family::kNetwork, false},
    {"udpf8f9sendforce", Family::kNetwork, false},
    {"nnescanimage", Family::kDevices, false},
    {"nnesetinputs", Family::kCells, false},
    {"findf1high", Family::kCells, false},
    {"sixplearnon", Family::kCells, false},
    {"sixplearnoff", Family::kCells, false},
    {"lastcellnumber", Family::kCells, false},
    {"doesconnectionexist", Family::kNetwork, false},
    {"aiw3", Family::kConversation, false},
    {"doeswindowexist", Family::kNetwork, false},
    {"closewindow", Family::kNetwork, false},
    {"connecttointernet", Family::kNetwork, false},
    {"disconnectfrominternet", Family::kNetwork, false},
    {"stoptimer", Family::kConversation, false},
    {"starttimer", Family::kConversation, false},
    {"stopdownload", Family::kNetwork, false},
    {"showversion", Family::kConversation, false},
    {"nnchangecellinput", Family::kCells, false},
    {"nn=wsbr", Family::kDevices, false},
    {"nna1in", Family::kDevices, false},
    {"nna2in", Family::kDevices, false},
    {"nnchangetocodein7", Family::kCells, false},
    {"nntrain", Family::kCells, false},
    {"nnworkmatrix", Family::kCells, false},
    {"nnactivatecell", Family::kCells, false},
    {"nnexpandeddialog", Family::kCells, false},
    {"nnweightssave", Family::kCells, false},
    {"analogueinputtoinput", Family::kDevices, false},
    {"analogueinputtooutput", Family::kDevices, false},
    {"outputtoclipboardon", Family::kConversation, false},
    {"outputtoclipboardoff", Family::kConversation, false},
    {"sendordertowindow", Family::kNetwork, false},
    {"sendmessagetowindow", Family::kNetwork, false},
    {"messagetowindow", Family::kNetwork, false},
    {"filesearchtwo", Family::kFiles, false},
    {"changetfentry", Family::kCells, false},
    {"put8ininput", Family::kPut8Step, false},
    {"put7ininput", Family::kPut7Step, false},
    {"downloadfileinternal", Family::kNetwork, false},
    {"filedownload", Family::kNetwork, false},
    {"filedownloadwait", Family::kNetwork, false},
    {"filedownloadthread", Family::kNetwork, false},
    {"clearalldigital", Family::kDevices, false},
    {"f8toinputf10millisec", Family::kConversation, false},
    {"f7activatef10millisec", Family::kConversation, false},
    {"f8activatef10millisec", Family::kConversation, false},
    {"wsbshow", Family::kDevices, false},
    {"debugon", Family::kConversation, false},
    {"debugoff", Family::kConversation, false},
    {"debugmini", Family::kConversation, false},
    {"filesearchf7", Family::kFiles, true },
    {"sendtotray", Family::kConversation, false},
    {"setfontscolours", Family::kConversation, false},
    {"showbadwords", Family::kConversation, false},
    {"sum", Family::kFiles, true },
    {"passreset", Family::kConversation, false},
    {"updatesettings", Family::kConversation, false},
    {"updatebrain", Family::kCells, false},
    {"setrqweights", Family::kConversation, false},
    {"rqfromf11", Family::kConversation, false},
    {"rqtof11", Family::kConversation, false},
    {"changegetstartpath", Family::kConversation, false},
    {"changetogetstartpath", Family::kConversation, false},
    {"usbon", Family::kDevices, false},
    {"usboff", Family::kDevices, false},
    {"fastscript", Family::kConversation, false},
    {"sendtoip", Family::kNetwork, false},
    {"clearinputs", Family::kConversation, false},
    {"scroloutput", Family::kConversation, false},
    {"fileindex", Family::kFiles, false},
    {"fileindexappend", Family::kFiles, false},
    {"folderindex", Family::kFiles, false},
    {"alwaysansweroff", Family::kConversation, false},
    {"alwaysansweron", Family::kConversation, false},
    {"putininput", Family::kConversation, false},
    {"put9ininput", Family::kConversation, false},
    {"filewriteinput", Family::kFiles, false},
    {"filewrite", Family::kFiles, false},
    {"cleartoprint", Family::kConversation, false},
    {"clearputininput", Family::kClearPutStep, false},
    {"fileexist", Family::kFiles, false},
    {"autoit", Family::kNetwork, false},
    {"readcontroltf", Family::kCells, false},
    {"swopvarudp", Family::kNetwork, false},
    {"expectedininput", Family::kConversation, false},
    {"if8or9do10or11", Family::kCells, false},
    {"showstatson", Family::kConversation, false},
    {"showstatsoff", Family::kConversation, false},
    {"filesearch", Family::kFiles, false},
    {"foldersearch", Family::kFiles, false},
    {"showsubject", Family::kConversation, false},
    {"filescanfornew", Family::kFiles, false},
    {"filescanfornewjpg", Family::kFiles, false},
    {"aiwindowhide", Family::kConversation, false},
    {"aiwindowshow", Family::kConversation, false},
    {"playsong", Family::kDevices, false},
    {"stopsongatnext", Family::kDevices, false},
    {"stopsong", Family::kDevices, false},
    {"nextsong", Family::kDevices, false},
    {"playplaylist", Family::kDevices, false},
    {"showsongnamefull", Family::kDevices, false},
    {"showsongname", Family::kDevices, false},
    {"todoreminder", Family::kConversation, false},
    {"setfocus", Family::kConversation, false},
    {"scroll", Family::kConversation, false},
    {"modeclean", Family::kCells, false},
};

// The words a web visitor's conversation may not run (ai.engine.InputTalkOnly):
// those that change the Ai's settings or its debug mode, or run cells by
// number.
constexpr std::string_view kCommandWords[] = {
    "debugon", "debugoff", "debugmini",
    "srfon", "srfoff", "allowrepeat", "outputtoclipboardon", "outputtoclipboardoff", "sendtotray",
    "setfontscolours", "passreset", "updatesettings", "setrqweights", "rqfromf11", "rqtof11",
    "changegetstartpath", "changetogetstartpath", "alwaysansweroff", "alwaysansweron", "showstatson",
    "showstatsoff", "aiwindowhide", "aiwindowshow", "stoptimer", "starttimer", "sixplearnon", "sixplearnoff",
    "nneeventon", "nneeventoff", "nneontimeron", "nneontimeroff", "nneonloopon", "nneonloopoff",
    "aoutnneon", "aoutnneoff", "doutnneon", "doutnneoff", "faceon", "faceoff", "r2d2on", "r2d2off",
    "dinactivateon", "dinactivateoff", "usbon", "usboff", "ipautorxon", "ipautorxoff", "iprxauto",
    "nneonudpon", "nneonudpoff", "udprestart", "restartudp", "sendtoip",
    "nnactivatecell", "f7activatef10millisec", "f8activatef10millisec", "fastscript"};

// Expects the word in lower case, as Keywords makes it before asking. The list names what is
// refused, so a word newly added to kChain runs for web visitors too unless it is also entered in
// kCommandWords.
bool CommandWord(std::string_view word) {
  for (std::string_view w : kCommandWords)
    if (w == word) return true;
  return false;
}

// Depends on field 11 alone and not on the command word, so it happens in each run that gets as
// far as its place in the chain. A word that ends the run earlier, such as "reverse", never has
// its tags run here.
void TagStep(Mind& ai) {
  const auto& kw = ai.kw;
  // Both signs must be there, but neither their order nor a tag name is checked: "x>y" is passed
  // over, while "<a>" goes to PRTags.
  if (!common::Contains(kw.KeywordF11, "<") || !common::Contains(kw.KeywordF11, ">")) return;
  // PRTags is given no text of its own, so field 11 is handed over in MiscVar, and whatever
  // MiscVar held before is lost.
  ai.engine.MiscVar = kw.KeywordF11;
  PRTags(ai);
}

// The text is looked at only when the chain gets here, so a block that ran earlier in the same run
// can have changed field 7 or 8 first, and the changed text is what gets queued.
void PutStep(Mind& ai, std::string_view option, const std::string& text) {
  auto& kw = ai.kw;
  // An exact compare that minds case: FillKeywordArgs lowers the command word but copies field 11
  // as written, so "Put8InInput" does not count as the option.
  if (kw.KeywordF11 != option) return;
  QueueInput(ai, text);
  // The option is used up once it has been carried out. Blocks further down the chain then find
  // field 11 empty.
  kw.KeywordF11.clear();
}

// Also the block of the command word "clearputininput".
void ClearPutStep(Mind& ai) {
  auto& kw = ai.kw;
  // Run does not compare the word for steps, so both ways of asking are tested here. Neither is
  // cleared afterwards, unlike the option in PutStep.
  if (kw.CreateAReply != "clearputininput" && kw.KeywordF11 != "clearputininput") return;
  ai.shell.PutInInput.clear();
  ai.shell.PutInInputTwo.clear();
  kw.ClearPutInInput = 1;
  Trace(ai, "keword F11: clearputininput");
}

// Runs the entry: a step, or the block of the word when it is CreateAReply.
// True when the run ends here.
bool Run(Mind& ai, const ChainEntry& e) {
  // The steps come before the word compare because CreateAReply normally holds some other word
  // while they are due. Behind that compare they would be skipped. They return false, so a step
  // never ends the run.
  switch (e.family) {
    case Family::kTagStep: TagStep(ai); return false;
    case Family::kPut8Step: PutStep(ai, e.word, ai.kw.KeywordF8); return false;
    case Family::kPut7Step: PutStep(ai, e.word, ai.kw.KeywordF7); return false;
    case Family::kClearPutStep: ClearPutStep(ai); return false;
    default: break;
  }
  // Reads CreateAReply afresh for each entry and must not be replaced by a lookup made once: a
  // block can put a new word there, which then matches if its entry stands further down. An entry
  // already passed is not visited again.
  if (ai.kw.CreateAReply != e.word) return false;
  // Taken from the table and not from CreateAReply, so that the block's argument stays the same
  // even if the block changes or clears CreateAReply while it runs.
  const std::string word(e.word);
  bool ends = false;
  switch (e.family) {
    case Family::kFiles: ends = keywords::FilesWord(ai, word); break;
    case Family::kConversation: ends = keywords::ConversationWord(ai, word); break;
    case Family::kCells: ends = keywords::CellsWord(ai, word); break;
    case Family::kDevices: ends = keywords::DevicesWord(ai, word); break;
    case Family::kNetwork: ends = keywords::NetworkWord(ai, word); break;
    default: break;
  }
  // Either side is enough. The table speaks for words that end the run each time, the block's
  // result for those that decide by their arguments. An entry marked true can't be made to go on
  // by a block that returns false.
  return ends || e.returns;
}

}  // namespace

// Runs the word in CreateAReply with the arguments in ai.kw. Nothing is returned, so callers learn
// how the run ended from CreateAReply: empty after a refused run or one that went through the
// whole chain, still filled after a word that ended it.
void Keywords(Mind& ai) {
  auto& kw = ai.kw;
  // With no word to run the function leaves before taking the hold, and KeywordCell keeps its
  // value.
  if (kw.CreateAReply.empty() || kw.CreateAReply == "na") return;
  // Held until whichever return ends the run, because the cell read below sits in a buffer that
  // other users of the database share. The scope object after it likewise lasts for the whole run.
  plat::Hold hold(ai.BDHold);
  ChainScope chain(ai);
  // A run that is not allowed clears the word and the cell just as the common end does, so the
  // same word is not found waiting at the next call.
  if (!ChainRunAllowed(ai, "keywords")) {
    kw.CreateAReply.clear();
    kw.KeywordCell = 0;
    return;
  }
  // Has to come before the two compares that follow, which are exact and use lower-case lists:
  // "DebugOn" becomes "debugon" and is then found in both. The word may have been set without
  // FillKeywordArgs, so it is lowered here as well.
  kw.CreateAReply = common::Lower(kw.CreateAReply);
  // Checked before the cell is read and before the chain starts, so a refused word runs neither
  // its block nor the option steps in its field 11. The refusal is shown as a scroll line.
  if (ai.engine.InputTalkOnly == 1 && CommandWord(kw.CreateAReply)) {
    Scrole(ai, "KEY:        command from a web visitor refused: " + kw.CreateAReply);
    kw.CreateAReply.clear();
    kw.KeywordCell = 0;
    return;
  }
  // A caller that names its own cell keeps it; 0 stands for the cell being processed. Blocks rely
  // on the number later, for example InputFilter when it activates the cell and FileCopyNewName
  // when it writes the new count back.
  if (kw.KeywordCell == 0) kw.KeywordCell = ai.cells.ProcessCellNumber;
  // Cell 0 reads nothing: the blocks then work on the cell last read.
  if (kw.KeywordCell != 0) ReadCell(ai, kw.KeywordCell);
  Trace(ai, "keywords...CreateAReply: " + kw.CreateAReply + ", cell:" + common::NumText(kw.KeywordCell));
  // Example: "filecopy" is passed to FilesWord at its entry, and unless that returns true the loop
  // goes on through the tag, put and clear steps to the end. "reverse" leaves at its own entry
  // with CreateAReply still "reverse".
  for (const ChainEntry& e : kChain)
    if (Run(ai, e)) return;
  // A word that matches no entry ends up here too, after the option steps have had their turn.
  // Setting the cell to 0 lets the next run choose its own.
  kw.CreateAReply.clear();
  kw.KeywordCell = 0;
}

// Lists what can stand as a command word, in chain order and not alphabetically. The tag step has
// no word, and the two put options work only in field 11, so they are left out; "clearputininput"
// stays because it is also a command word.
std::vector<std::string> KeywordWords() {
  std::vector<std::string> words;
  for (const ChainEntry& e : kChain)
    if (!e.word.empty() && e.family != Family::kPut8Step && e.family != Family::kPut7Step) words.emplace_back(e.word);
  return words;
}

// Copies the fields instead of pointing at the cell, since Keywords and the blocks read other
// cells into the shared buffer while the arguments are still needed. The copies don't follow the
// cell afterwards: a block that changes a field, as FileCopyNewName does with field 7, has to
// update both.
void FillKeywordArgs(Mind& ai, const CellRecord& cell, std::int32_t number) {
  auto& kw = ai.kw;
  // Only the command word is lowered. The other fields hold paths and texts whose case has to
  // survive.
  kw.CreateAReply = common::Lower(cell.Translation5.View());
  kw.KeywordWord = cell.Translation6.Str();
  kw.KeywordF7 = cell.Translation7.Str();
  kw.KeywordF8 = cell.Translation8.Str();
  // Field 9 is kept under this name; FileCopyNewName, for one, takes its source path from it.
  kw.SendToCreateAReply02 = cell.Translation9.Str();
  kw.KeywordF10 = cell.Translation10.Str();
  kw.KeywordF11 = cell.Translation11.Str();
  // With 0 here Keywords falls back on the cell being processed.
  kw.KeywordCell = number;
}
