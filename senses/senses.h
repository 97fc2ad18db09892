// Routines of the senses and actions: devices, media, images and the User Window.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "senses/senses_state.h"

struct Mind;

// The image window and the DX window draw on a picture control with this id
// that covers their client area.
inline constexpr int kImageWinCanvas = 1;
// The User Window's drawing surface under its controls (the face, pictures
// and printed text); its status bar is control 1, its elements have their
// cells' numbers.
inline constexpr int kUserWinSurface = -1;
// Each browser window of the User Window holds one HTML view with this id.
inline constexpr int kBrowserView = 1;

// ---- Called by the conversation engine ------------------------------------------
// Switches one digital output of the experiment board off (senses/board_outputs.cpp).
void ClearDigitalChannel(Mind& ai, std::int32_t channel);
// The board output of a command cell's operation (field 2 of the cell in the
// record buffer): 11..18 set output 1..8, 21..28 clear it; others do nothing.
void DigitalCodeOut(Mind& ai);

// ---- Board outputs from cells -------------------------------------------------
// Digital outputs 1..8 from characters 1..8 of cell 1504's input code.
void DigitalOutFromCell(Mind& ai);
// Analogue channel numbers 0 and 2 from the input codes of cells 1603 and
// 1604, each read as a 9-bit value held to 0..255.
void AnalogueOutFromCells(Mind& ai);

// ---- MIDI input ------------------------------------------------------------------
// Splits a packed short message into MidiStatus, MidiData1 and MidiData2
// (each 0 when it comes out below 0).
void MidiUnpack(Mind& ai, std::int32_t message);
// The open input's callback, on the MIDI thread: a short message is taken
// only while EngineBusy is 0 (it then becomes 1, in one atomic step) and is
// posted to the window `target` (aiwin::kMidiMessage); everything else is dropped.
std::int32_t MidiInProc(Mind& ai, const plat::MidiInEvent& event, plat::WindowId target);
// The main thread's half of MidiInProc: activates cell MidiNoteOffset +
// data 1 with the velocity as its input code, then clears EngineBusy.
void MidiInMessage(Mind& ai, std::int32_t message);
// Opens MIDI input device 0 and starts it; returns the result codes as text.
std::string MidiInputStart(Mind& ai);
// Stops and closes MIDI input; returns the result codes as text.
std::string MidiInputStop(Mind& ai);
// "midistartinput": stops the input, sets MidiNoteOffset from `offsetText`
// (1630 unless it is above 1 and below BDLastEntry), starts it and logs the codes.
void MidiStartInputWord(Mind& ai, const std::string& offsetText);
// "midistopinput": stops the input and logs the codes.
void MidiStopInputWord(Mind& ai);

// ---- DMX output ------------------------------------------------------------------
// Sends the level of the DMX channel of cell 1511..1599 (channel cell - 1510),
// or of channels 1 to DMXChannelCount from cells 1511 on for cell 1510.
void ScanDMXNNE(Mind& ai, std::int32_t cell);

// ---- The drawn face --------------------------------------------------------------
// The time between two steps of the talking face.
inline constexpr int kTalkStepMs = 260;
// Starts the talking face on the words of SendOutput: one step a word, 260 ms
// apart, on timer 8 of the main window.
void StartTalkFace(Mind& ai);
// Draws the face centred at (x, y) with the mouth code (may be empty): in the
// User Window (the face cell's place, colours and codes when there is one),
// or in black and white in the image window with the image-window setting off
// and the small display on.
std::int32_t DrawAiFace(Mind& ai, const std::string& mouth, std::int32_t x, std::int32_t y);

// ---- The vision block sampler -----------------------------------------------------
// Samples the 18 x 9 block at (x, y) into weights 1..162 and field 3 of the
// record buffer: the User Window for cell 934, the image window for others;
// with flag "win" and the DX window on, the average comes from the DX screen.
std::int32_t VisionBlockSample(Mind& ai, std::int32_t x, std::int32_t y, const std::string& flag);
// One sampled value s (pixel less the middle, over 10,000,000) as a weight:
// " 0.8389" gives 1, " -0.6812" gives -1, small values are stretched tenfold
// (twice for negative ones) in two rounds, and the result held to -1..1.
double VisionBlockValue(double s);

// The User Window's handler; the start window uses it too.
std::intptr_t UserWindowHandler(Mind& ai, plat::WindowId w, const plat::Event& e);
// The handler of the User Window's browser windows.
std::intptr_t UWBrowserHandler(Mind& ai, plat::WindowId w, const plat::Event& e);
// Closes the window in the UserWin slot (the start window at start-up) and
// builds the User Window there from its cells.
void OpenUserWindow(Mind& ai);
// Cell 933's rebuild: closes the User Window, its image window and browsers
// and builds them anew (the DX window too when it is on). Asked for from one
// of the User Window's own events, it runs once that event's work is done.
void RebuildUserWindow(Mind& ai);
// ---- The User Window's lists and its cell export ----------------------------------
// Builds the list of cell n (in the record buffer) in the User Window: a list
// view at fields 1..4 whose front column is titled field 7, 20 pixels less
// wide than the list, holding the lines of the file of field 9. On a list that
// is there already it adds the column and the lines.
void UWListCreate(Mind& ai, std::int32_t n);
// Operation 1 saves the items to field 9's file + "x" and gives the last one;
// 6 with a non-empty ToPrint selects and gives the first item holding it
// (case counts); any other gives the selected item, and 7 also removes it.
// With no item selected the text is empty and nothing is removed.
std::string UWListCommand(Mind& ai, std::int32_t n, std::int32_t operation);
// "uwsave": modes 1 and 2 write one line per cell of the tag (prefix, the
// cell's number, middle, the number again (1) or field 7 (2), suffix); other
// modes append every "<uw" cell to the file as tagged text. Defaults
// "<uwbutton>" and "UWButtonCells.txt"; the count goes to the log.
void UWSave(Mind& ai, std::int32_t mode, const std::string& prefix, const std::string& middle,
            const std::string& file, const std::string& suffix, const std::string& tag);
// The file of a "uwimage" cell: a name that starts with "/" (or holds both
// ":" and "\\") stands as it is, any other is taken in the start folder.
std::string UWImagePath(Mind& ai, const std::string& name);
// The image window's handler: a right click scans at the mouse, a left click
// shows the colour there, a close hides it; it also runs the load-and-scan
// worker's activation on the GUI thread.
std::intptr_t ImageWinHandler(Mind& ai, plat::WindowId w, const plat::Event& e);

// ---- The pixel buffer and the DX window -------------------------------------
inline constexpr int kPixelBufferWidth = 645;
inline constexpr int kPixelBufferHeight = 485;
// A window pixel outside the window's picture reads as this (the toolkit's
// invalid colour, 0xFFFFFFFF).
inline constexpr std::int32_t kInvalidColour = -1;
// The private message the load-and-scan worker posts to the image window:
// wParam is the cell to activate.
inline constexpr unsigned kImageScanDoneMessage = 0x8201;
// A toolkit colour as red + 256 green + 65536 blue, and back.
std::int32_t ColourOfRgb(plat::Rgb c);
plat::Rgb RgbOfColour(std::int32_t colour);
// PixelBuffer(x, y); 0 outside it, and a write outside it is dropped.
std::int32_t BufferPixel(const Mind& ai, int x, int y);
void SetBufferPixel(Mind& ai, int x, int y, std::int32_t colour);
// The DX screen's back picture: 0 outside it (or with no screen), and a write
// outside it is dropped. PresentDXScreen shows it in the DX window and gives
// the presents of the last second.
std::int32_t ScreenPixel(const Mind& ai, int x, int y);
void SetScreenPixel(Mind& ai, int x, int y, std::int32_t colour);
std::int32_t PresentDXScreen(Mind& ai);
// A window's picture (the image window's or DX window's canvas, the User
// Window's surface), none when the window or the picture is missing; and the
// colour of its pixel (x, y), kInvalidColour outside it. A reader of many
// pixels takes the picture once: each take copies it whole.
std::optional<plat::Image> WindowPicture(Mind& ai, plat::WindowId w);
std::int32_t PicturePixel(const std::optional<plat::Image>& picture, int x, int y);
// The picture width and height of the DX mode: 640 x 480 or 320 x 240.
int DXWidth(const Mind& ai);
int DXHeight(const Mind& ai);
// Opens the DX window at cell 947's place with its pixel screen; clears the
// buffer and takes the mode and the step from cell 947.
void OpenDXWindow(Mind& ai);
// Releases the DX window's pixel screen.
void ReleaseDXScreen(Mind& ai);
// The DX window's handler: a close releases the screen, destroys the window
// and sets the DX window setting to 0.
std::intptr_t DXWindowHandler(Mind& ai, plat::WindowId w, const plat::Event& e);
// Every DXStep-th pixel of the DX screen into PixelBuffer ("imageloadscan"),
// and the other way ("imageshow"); only while the DX window setting is on.
void DXWindowToBuffer(Mind& ai);
void ImageShow(Mind& ai);
// "imageloadscan": loads SendToCreateAReply02's picture into the image window
// (control not 1) and, with the DX window on, into the DX screen and from it
// into the buffer, then activates KeywordF7's cell; with it off a worker
// copies the image window's picture from cell 936's first row into the
// buffer and hands the activation to the GUI thread.
void ImageLoadScan(Mind& ai, std::int32_t control);
// Waits (serving the window events) until a running load-and-scan worker
// has ended. Every routine that touches PixelBuffer calls it first.
void WaitForImageWorker(Mind& ai);
// Loads a picture file into `out`; one that can't be loaded (missing, no
// picture, not a regular file, a BMP cut short) leaves `out` empty, is said
// in the log and the status line ("IMG:        can't load picture: " +
// path), and gives false.
bool LoadPictureOrSay(Mind& ai, const std::string& path, plat::Image& out);
// "imagesave": the picture as a 24-bit BMP file named SendToCreateAReply02,
// from PixelBuffer (source 1) or from the DX screen.
void ImageSaveHTML(Mind& ai, std::int32_t source);
// The board's inputs, read on each main pass while the board is on:
// digital inputs 3, 4 and 5 into cell 1176 (which they may activate), and
// the two analogue inputs into their maxima, block averages, counters 157 to
// 160 and, with the "Analog inputs" setting on, the level bars of the main
// window.
void ReadDigitalInputs(Mind& ai);
void ReadAnalogInputs(Mind& ai);
// Reads the analogue inputs afresh; while CreateAReply is
// "analogueinputtoinput" or "analogueinputtooutput", the inputs that moved
// by more than 1 since their bars become words ("224a1") for the input queue
// or the reply.
void ReadAnalogInputsCrunch(Mind& ai);
// ---- Image keyword routines (each in its own file; they read the keyword
// cell from the record buffer) ---------------------------------------------------
// "greytype": the grey-level edge classification of the pixel buffer
// (senses/grey_type.cpp).
void CPGreyType(Mind& ai);
// "imagescanfunctions" / "imagescanfunctionscalibrate": the region-code scan
// of the pixel buffer (senses/image_scan.cpp).
void ColourProcessor(Mind& ai, const std::string& keyword);
// "imageinstructions": the region code map as an instruction file
// (senses/image_scan.cpp).
void ImageInstructions(Mind& ai);
// "imageregion", "imagemerge" (senses/image_region.cpp).
void ImageRegion(Mind& ai);
void ImageMerge(Mind& ai);
// "imageplay", and "imageanalog"(input, step, mode, relax, largest change)
// (senses/image_play.cpp).
void ImagePlay(Mind& ai);
void ImageAnalog(Mind& ai, std::int32_t input, std::int32_t step, std::int32_t mode, std::int32_t relax,
                 std::int32_t largestChange);
// "imageaudio"(mode, input file, output file) (senses/image_audio.cpp).
void ImageAudio(Mind& ai, std::int32_t mode, const std::string& inputFile, const std::string& outputFile);
// "imagechangesend"(mode): the DX picture to the UDP peer (senses/image_packets.cpp).
void ImageChangeSend(Mind& ai, std::int32_t mode);
// The location map: 1 builds, 2 scans with hits and shows, 3 shows, 4 scans
// without hits (senses/location_map.cpp). Returns 0.
std::int32_t LocationMap(Mind& ai, std::int32_t position, float direction, std::int32_t mode, std::int32_t step);
// Opens the Zudod Ivavu Dizoze loop and returns when it has closed.
void OpenWSB(Mind& ai);
// Timer 2: the song has ended.
void SongFinished(Mind& ai);
// Timer 8: the next step of the talking face.
void TalkFaceStep(Mind& ai);
// Hands a command string to the media player ("pause mymp3"); returns its
// answer text (at most 254 characters).
std::string MCISendString(Mind& ai, const std::string& command);
// Milliseconds (a text read as a number) as whole minutes, ":" and the
// seconds as two digits ("3:05"), the seconds rounded to the nearest, halves
// to even (59,500 ms is "1:00"); a negative time gets a "-" in front.
std::string MsToMinSec(Mind& ai, const std::string& milliseconds);

// ---- Speech (senses/speech.cpp) ------------------------------------------------------
// Speaks the text: mode 1 (and 3 while SpeakInline is 1) before returning;
// any other mode queues it for the speech worker and re-arms timer 1 for
// 30 ms a character of ToPrint; modes above 1 then handle window events
// until the worker has said it. The number goes into MiscInt.
void Speak(Mind& ai, const std::string& text, std::int32_t number, std::int32_t mode);
// Ends the speech worker: texts not yet begun are dropped, the one being
// said is finished. For the shutdown.
void StopSpeech(Mind& ai);

// ---- Tune player (senses/tune_player.cpp) ---------------------------------------------
// The most messages one tune is made of: a longer text is cut there.
inline constexpr size_t kMaxTuneEvents = 10000;
// A tune text as its timed MIDI messages, in time order (the notation is
// described in senses/tune_player.cpp and the README).
std::vector<TuneEvent> ParseTune(const std::string& tune);
// Starts a tune text on the tune player without waiting; it replaces a tune
// that still plays. Without MIDI out the tune is dropped (said once a run).
void PlayTune(Mind& ai, const std::string& tune);
// Ends the tune player and sends all notes off. For the shutdown.
void StopTunes(Mind& ai);

// ---- Called by the tag interpreter: the browsers and the playlist ------------------
// Browser k of the User Window goes to the address (senses/user_window_browsers.cpp).
void UWBrowserNavigate(Mind& ai, std::int32_t k, const std::string& address);
// The playlist: play it from track PlayListTrack (0 counts as 1), stop the
// song, or close the song and play track PlayListTrack.
void playplaylist_2(Mind& ai);
void StopSong(Mind& ai);
void nextsong(Mind& ai);
// Plays line PlayListTrack of PlayListFile, or ends the list (track 0, cell
// 907's field 8 queued); cell 1742 is activated after every read.
void ReadPlaylist(Mind& ai);
// Copies the ".m3u" list PlayListFile without its comment lines (any line
// holding "#") into "data\TempPlayList.txt", which becomes PlayListFile.
void ProcessPlayList(Mind& ai);
// With SongOn 1 opens SongFile (named through MCIFileName) under "mymp3",
// logs its length, plays it and arms timer 2 for its end (unless
// NoSongTimer); with SongOn 0 closes the player.
void PlayMP3(Mind& ai, const std::string& caller);
// A file name as one quoted word of a media command string: a quote in the
// name cannot end the word and change the command.
std::string MCIFileName(const std::string& file);
