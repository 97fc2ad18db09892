#include "platform/posix/espeak_speech.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>
#include <utility>

#include "common/common.h"

extern char** environ;

namespace plat {

namespace {

constexpr const char* kProgram = "espeak-ng";
constexpr const char* kDefaultVoice = "en";
// A wave longer than this is cut (about 10 minutes of speech).
constexpr size_t kMaxWaveBytes = 32u << 20;

std::uint32_t Le32(const std::string& b, size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

// Runs espeak-ng with the arguments, the input on its standard input; its
// standard output comes back in `output`. False when it could not be run or
// did not end with code 0.
bool RunEspeak(std::vector<std::string> args, const std::string& input, std::string& output) {
  int in[2], out[2];
  if (::pipe2(in, O_CLOEXEC) != 0) return false;
  if (::pipe2(out, O_CLOEXEC) != 0) {
    ::close(in[0]);
    ::close(in[1]);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  args.insert(args.begin(), kProgram);
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, kProgram, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  if (failed != 0) {
    ::close(in[1]);
    ::close(out[0]);
    return false;
  }
  // A text is far smaller than a pipe's buffer; a program that does not
  // read it only loses it (no SIGPIPE: the write just fails).
  const struct sigaction ignore {};
  struct sigaction old {};
  struct sigaction quiet = ignore;
  quiet.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &quiet, &old);
  for (size_t done = 0; done < input.size();) {
    const ssize_t n = ::write(in[1], input.data() + done, input.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::sigaction(SIGPIPE, &old, nullptr);
  ::close(in[1]);
  output.clear();
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (output.size() < kMaxWaveBytes) output.append(buffer, static_cast<size_t>(n));
  }
  ::close(out[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<std::string> PathArgs(const std::string& dataFolder) {
  if (dataFolder.empty()) return {};
  return {"--path=" + dataFolder};
}

// The voices of "espeak-ng --voices" by their language (the second column).
std::vector<std::string> VoiceNames(const std::string& dataFolder) {
  std::vector<std::string> args = PathArgs(dataFolder);
  args.push_back("--voices");
  std::string listing;
  if (!RunEspeak(args, "", listing)) return {};
  std::vector<std::string> names;
  std::istringstream lines(listing);
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    std::istringstream columns(line);
    std::string priority, language;
    if (columns >> priority >> language) names.push_back(language);
  }
  return names;
}

}  // namespace

bool ReadMonoWave(const std::string& bytes, SpokenSamples& out) {
  out = {};
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return false;
  size_t at = 12;
  bool format = false;
  while (at + 8 <= bytes.size()) {
    const std::string id = bytes.substr(at, 4);
    const std::uint32_t size = Le32(bytes, at + 4);
    at += 8;
    if (id == "fmt " && at + 16 <= bytes.size()) {
      const int channels = static_cast<unsigned char>(bytes[at + 2]) | static_cast<unsigned char>(bytes[at + 3]) << 8;
      const int bits = static_cast<unsigned char>(bytes[at + 14]) | static_cast<unsigned char>(bytes[at + 15]) << 8;
      if (channels != 1 || bits != 16) return false;
      out.rate = static_cast<int>(Le32(bytes, at + 4));
      format = true;
    } else if (id == "data") {
      // Written to a pipe, the wave can't give its true length: the data
      // runs to the end of what came.
      if (!format) return false;
      const size_t end = std::min<size_t>(bytes.size(), at + size);
      for (size_t i = at; i + 1 < end; i += 2)
        out.samples.push_back(static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) |
                                                        static_cast<unsigned char>(bytes[i + 1]) << 8));
      return true;
    }
    at += size + (size & 1);
  }
  return false;
}

EspeakSpeech::EspeakSpeech(Sound& sound, std::string dataFolder)
    : sound_(sound), dataFolder_(std::move(dataFolder)) {}

std::vector<std::string> EspeakSpeech::Voices() {
  std::lock_guard hold(lock_);
  std::vector<std::string> names = VoiceNames(dataFolder_);
  if (names.empty()) return {};
  names.insert(names.begin(), kDefaultVoice);
  return names;
}

bool EspeakSpeech::Synthesise(const std::string& text, int voice, SpokenSamples& out) {
  std::lock_guard hold(lock_);
  return SynthesiseHeld(text, voice, out);
}

bool EspeakSpeech::SynthesiseHeld(const std::string& text, int voice, SpokenSamples& out) {
  out = {};
  // Voice 0 and a voice that isn't there: the default one.
  std::string name = kDefaultVoice;
  if (voice > 0) {
    const std::vector<std::string> names = VoiceNames(dataFolder_);
    if (static_cast<size_t>(voice) <= names.size()) name = names[static_cast<size_t>(voice) - 1];
  }
  std::vector<std::string> args = PathArgs(dataFolder_);
  for (const char* a : {"--stdout", "--stdin", "-b", "1", "-v"}) args.emplace_back(a);
  args.push_back(name);
  std::string wave;
  if (!RunEspeak(args, common::Cp1252ToUtf8(text) + "\n", wave) || !ReadMonoWave(wave, out)) return false;
  while (!out.samples.empty() && out.samples.back() == 0) out.samples.pop_back();
  return true;
}

bool EspeakSpeech::Speak(const std::string& text, int voice) {
  // Held while it plays too: two callers' texts are heard one after the other.
  std::lock_guard hold(lock_);
  SpokenSamples spoken;
  if (!SynthesiseHeld(text, voice, spoken)) return false;
  if (!spoken.samples.empty()) sound_.PlayPcm(spoken.samples, spoken.rate, 1);
  return true;
}

}  // namespace plat
