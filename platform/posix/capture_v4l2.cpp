// The machine's cameras through V4L2: /dev/video0 to 9 that capture video,
// described by their card names, read by memory-mapped streaming. Frames in
// YUYV or RGB24 become RGB pictures; a camera that offers neither fails to
// connect with a status text. Without any camera the one driver is a test
// pattern that moves with the clock.
#include <fcntl.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

#include "platform/capture.h"

namespace plat {

namespace {

// A camera session runs from the list of devices made at construction, through Connect, to
// repeated Grab calls, and ends in Disconnect. Connect either switches the test pattern on or
// opens a device, settles its pixel format, maps the driver's buffers and starts the stream. Each
// Grab then borrows one filled buffer, converts it and hands it back. Both sources share one
// object, so Connect first ends whatever ran before, and Disconnect also clears up a connection
// that failed halfway.
constexpr const char* kTestPattern = "Test pattern (no camera)";
constexpr int kPatternWidth = 320;
constexpr int kPatternHeight = 240;
constexpr int kBuffers = 2;
constexpr int kFrameWaitMs = 1000;
constexpr Rgb kBars[] = {0xFFFFFF, 0xFFFF00, 0x00FFFF, 0x00FF00, 0xFF00FF, 0xFF0000, 0x0000FF, 0x000000};

// A signal can interrupt the call before it has done anything, so EINTR means ask again and other
// errors go to the caller.
int Ioctl(int fd, unsigned long request, void* arg) {
  int r;
  do {
    r = ioctl(fd, request, arg);
  } while (r == -1 && errno == EINTR);
  return r;
}

std::string DevicePath(int k) { return "/dev/video" + std::to_string(k); }

// The card name of a device that captures video; "" for any other.
std::string CardName(int k) {
  const int fd = open(DevicePath(k).c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return "";
  v4l2_capability cap{};
  std::string name;
  if (Ioctl(fd, VIDIOC_QUERYCAP, &cap) == 0) {
    // The plain capabilities cover the whole physical device, while device_caps covers this node
    // alone. Without the choice, a camera's metadata node could pass for a video source.
    const std::uint32_t caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
    if ((caps & V4L2_CAP_VIDEO_CAPTURE) && (caps & V4L2_CAP_STREAMING))
      name = std::string(reinterpret_cast<const char*>(cap.card), strnlen(reinterpret_cast<const char*>(cap.card), sizeof cap.card));
  }
  close(fd);
  return name;
}

std::uint8_t Clamp(int v) { return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// Fixed-point conversion from video-range YUV, scaled by 256, with 128 added to round. With u and
// v at 128, y = 16 gives 0, and y = 235 gives (298 * 219 + 128) >> 8 = 255. Other inputs can leave
// 0 to 255, hence the clamp.
Rgb YuvPixel(int y, int u, int v) {
  const int c = y - 16, d = u - 128, e = v - 128;
  return MakeRgb(Clamp((298 * c + 409 * e + 128) >> 8), Clamp((298 * c - 100 * d - 208 * e + 128) >> 8),
                 Clamp((298 * c + 516 * d + 128) >> 8));
}

struct Mapped {
  void* start = MAP_FAILED;
  size_t length = 0;
};

class SystemCapture : public Capture {
 public:
  SystemCapture() {
    // A driver's number is its place in this list, not its device number: if only /dev/video2
    // captures, it is driver 0 with device 2.
    for (int k = 0; k < kCaptureDrivers; ++k) {
      std::string name = CardName(k);
      if (!name.empty()) drivers_.push_back({k, name});
    }
    if (drivers_.empty()) drivers_.push_back({-1, kTestPattern});
  }
  ~SystemCapture() override { Disconnect(); }

  std::string DriverDescription(int k) override {
    return k >= 0 && k < static_cast<int>(drivers_.size()) ? drivers_[k].name : "";
  }

  bool Connect(int k, std::string& status) override {
    Disconnect();
    status.clear();
    if (k < 0 || k >= static_cast<int>(drivers_.size())) {
      status = "no such camera";
      return false;
    }
    if (drivers_[k].device < 0) {
      pattern_ = true;
      started_ = std::chrono::steady_clock::now();
      status = "no camera: test pattern";
      return true;
    }
    if (OpenCamera(DevicePath(drivers_[k].device), status)) return true;
    // OpenCamera may leave an open descriptor and mapped buffers when it fails. Disconnect
    // releases them and leaves the status text as it is.
    Disconnect();
    return false;
  }

  void Disconnect() override {
    pattern_ = false;
    if (fd_ < 0) return;
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    // The stream stops before the buffers are unmapped and the descriptor closed, so the driver no
    // longer fills them.
    Ioctl(fd_, VIDIOC_STREAMOFF, &type);
    for (Mapped& m : buffers_)
      if (m.start != MAP_FAILED) munmap(m.start, m.length);
    buffers_.clear();
    close(fd_);
    fd_ = -1;
  }

  bool Connected() const override { return pattern_ || fd_ >= 0; }

  bool Caps(CaptureCaps& caps) override {
    caps = CaptureCaps{};
    return Connected();
  }

  bool Grab(Image& frame) override {
    if (pattern_) return DrawPattern(frame);
    if (fd_ < 0) return false;
    pollfd p{fd_, POLLIN, 0};
    // A timeout and a poll error both count as no frame; the camera stays connected for the next
    // try.
    if (poll(&p, 1, kFrameWaitMs) <= 0) return false;
    v4l2_buffer buf{};
    buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buf.memory = V4L2_MEMORY_MMAP;
    if (Ioctl(fd_, VIDIOC_DQBUF, &buf) != 0) return false;
    const auto* data = static_cast<const std::uint8_t*>(buffers_[buf.index].start);
    const size_t need = static_cast<size_t>(width_) * height_ * (rgb_ ? 3 : 2);
    // A driver that reports 0 bytes used is judged by the buffer's length instead; a short frame
    // is not converted.
    const bool whole = buf.bytesused >= need || (buf.bytesused == 0 && buffers_[buf.index].length >= need);
    if (whole) Convert(data, frame);
    // Goes back only after the conversion, since the driver may overwrite a queued buffer. Short
    // frames go back too, or the driver would soon run out of buffers.
    Ioctl(fd_, VIDIOC_QBUF, &buf);
    return whole;
  }

 private:
  struct Driver {
    int device;
    std::string name;
  };

  bool OpenCamera(const std::string& path, std::string& status) {
    fd_ = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
      status = "cannot open " + path + ": " + std::strerror(errno);
      return false;
    }
    v4l2_format fmt{};
    fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (Ioctl(fd_, VIDIOC_G_FMT, &fmt) != 0) {
      status = "camera gives no format";
      return false;
    }
    // A format that can be converted is kept as the camera has it, size included.
    if (fmt.fmt.pix.pixelformat != V4L2_PIX_FMT_YUYV && fmt.fmt.pix.pixelformat != V4L2_PIX_FMT_RGB24) {
      fmt.fmt.pix.pixelformat = V4L2_PIX_FMT_YUYV;
      Ioctl(fd_, VIDIOC_S_FMT, &fmt);
    }
    // The driver may answer a format request with another format or size, so both are read from
    // what it wrote back.
    const std::uint32_t format = fmt.fmt.pix.pixelformat;
    if (format != V4L2_PIX_FMT_YUYV && format != V4L2_PIX_FMT_RGB24) {
      status = "camera format not supported (only YUYV and RGB)";
      return false;
    }
    rgb_ = format == V4L2_PIX_FMT_RGB24;
    width_ = static_cast<int>(fmt.fmt.pix.width);
    height_ = static_cast<int>(fmt.fmt.pix.height);
    if (!StartStreaming()) {
      status = "camera does not stream";
      return false;
    }
    return true;
  }

  bool StartStreaming() {
    v4l2_requestbuffers req{};
    req.count = kBuffers;
    req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    req.memory = V4L2_MEMORY_MMAP;
    if (Ioctl(fd_, VIDIOC_REQBUFS, &req) != 0 || req.count == 0) return false;
    // The driver may grant another count than kBuffers, so its own count rules. Buffers are stored
    // in index order because Grab looks them up by the driver's index.
    for (std::uint32_t i = 0; i < req.count; ++i) {
      v4l2_buffer buf{};
      buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
      buf.memory = V4L2_MEMORY_MMAP;
      buf.index = i;
      if (Ioctl(fd_, VIDIOC_QUERYBUF, &buf) != 0) return false;
      Mapped m;
      m.length = buf.length;
      m.start = mmap(nullptr, buf.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, buf.m.offset);
      // Stored before the checks, so that Disconnect finds the mapping even if queuing fails.
      buffers_.push_back(m);
      if (m.start == MAP_FAILED || Ioctl(fd_, VIDIOC_QBUF, &buf) != 0) return false;
    }
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    return Ioctl(fd_, VIDIOC_STREAMON, &type) == 0;
  }

  void Convert(const std::uint8_t* data, Image& frame) const {
    if (!rgb_) {
      YuyvToRgb(data, width_, height_, frame);
      return;
    }
    frame.Resize(width_, height_);
    for (int i = 0; i < width_ * height_; ++i)
      frame.pixels[i] = MakeRgb(data[3 * i], data[3 * i + 1], data[3 * i + 2]);
  }

  // Colour bars that slide one pixel every 40 ms, with a white line that
  // runs down the picture: a frame that visibly moves.
  bool DrawPattern(Image& frame) const {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_).count();
    const int shift = static_cast<int>((ms / 40) % kPatternWidth);
    frame.Resize(kPatternWidth, kPatternHeight);
    // Eight bars of 40 pixels each: with shift 10, x = 35 gives 45 * 8 / 320 = 1, the second
    // colour.
    for (int y = 0; y < kPatternHeight; ++y)
      for (int x = 0; x < kPatternWidth; ++x)
        frame.pixels[y * kPatternWidth + x] = kBars[((x + shift) % kPatternWidth) * 8 / kPatternWidth];
    frame.FillRect(0, static_cast<int>((ms / 20) % kPatternHeight), kPatternWidth, 2, 0xFFFFFF);
    return true;
  }

  std::vector<Driver> drivers_;
  // At most one of pattern_ and an open fd_ (0 or more) holds at a time; with neither, Grab
  // returns false.
  bool pattern_ = false;
  std::chrono::steady_clock::time_point started_;
  int fd_ = -1;
  bool rgb_ = false;
  int width_ = 0, height_ = 0;
  std::vector<Mapped> buffers_;
};

}  // namespace

void YuyvToRgb(const std::uint8_t* data, int width, int height, Image& out) {
  out.Resize(width, height);
  // Four bytes, Y0 U Y1 V, hold two pixels that share their colour. An odd width still takes a
  // full last group: width 3 makes 2 groups, 8 bytes a row, and data must hold that for each row,
  // without padding.
  const int pairs = (width + 1) / 2;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = data + static_cast<size_t>(y) * pairs * 4;
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* q = row + (x / 2) * 4;
      out.pixels[static_cast<size_t>(y) * width + x] = YuvPixel(x % 2 == 0 ? q[0] : q[2], q[1], q[3]);
    }
  }
}

std::unique_ptr<Capture> MakeSystemCapture() { return std::make_unique<SystemCapture>(); }

}  // namespace plat
