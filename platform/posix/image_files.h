// Picture files without a toolkit: PNG writing for window pictures, BMP
// writing for camera frames and BMP reading for the in-memory platform.
#pragma once

#include <string>

#include "platform/platform.h"

namespace plat {

// A PNG file of the picture (8-bit RGB, stored deflate blocks: large but
// plain, and needs no compression library).
std::string EncodePng(const Image& image);
bool SavePng(const std::string& path, const Image& image);

// A 24-bit uncompressed BMP file of the picture, rows bottom up, each padded
// to four bytes.
std::string EncodeBmp(const Image& image);
bool SaveBmp(const std::string& path, const Image& image);

// False for a BMP file shorter than its header says (its missing rows would
// be made up), and for a run-length coded one whose runs leave any pixel
// unset; true for a whole BMP and for any other file.
bool BmpComplete(const std::string& bytes);
// Reads an uncompressed 24- or 32-bit BMP file.
bool DecodeBmp(const std::string& bytes, Image& out);
bool LoadBmpFile(const std::string& path, Image& out);

}  // namespace plat
