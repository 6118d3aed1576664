/*
 * Turns a window's on-screen pixels into a PNG file. SaveWindowPng copies the screen rectangle of
 * the window into a 32-bit top-down DIB section and takes a copy of its pixels. Png reorders the
 * BGRA pixels into RGB rows, deflates them with zlib and wraps them in the signature and the IHDR,
 * IDAT and IEND chunks. Chunk frames each chunk with a big-endian length and a CRC, using Put32.
 */
#include "screenshot.h"

#include <zlib.h>

#include <cstdint>
#include <vector>

#include "kit/text.h"

namespace kittest {

namespace {

// Writes the most significant byte first, as PNG requires; for example, 300 becomes 00 00 01 2C.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  Put32(out, static_cast<uint32_t>(data.size()));
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  // The CRC covers the four type bytes and the data, not the length, which is why counting starts
  // at `start`.
  uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
  Put32(out, static_cast<uint32_t>(crc));
}

// RGB rows, each led by filter byte 0, as PNG wants them.
std::vector<uint8_t> Png(int width, int height, const std::vector<uint8_t>& bgra) {
  std::vector<uint8_t> raw;
  // Each row takes width*3 colour bytes plus one filter byte; for example, a 2×2 picture needs 14
  // bytes.
  raw.reserve(static_cast<size_t>(height) * (width * 3 + 1));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = &bgra[(static_cast<size_t>(y) * width + x) * 4];
      // The DIB stores blue, green, red, alpha, so p[2] is red; alpha is dropped.
      raw.insert(raw.end(), {p[2], p[1], p[0]});
    }
  }
  // compressBound gives the worst-case size, and compress then lowers `size` to the bytes actually
  // written.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(size);
  compress(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
  packed.resize(size);

  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  Put32(header, static_cast<uint32_t>(width));
  Put32(header, static_cast<uint32_t>(height));
  // Bit depth 8 and colour type 2 (truecolour), then compression method 0, filter method 0 and no
  // interlacing.
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
  Chunk(out, "IHDR", header);
  Chunk(out, "IDAT", packed);
  Chunk(out, "IEND", {});
  return out;
}

}  // namespace

bool SaveWindowPng(HWND window, const std::string& path) {
  RECT r{};
  if (!GetWindowRect(window, &r)) return false;
  int width = r.right - r.left, height = r.bottom - r.top;
  // An empty or inverted rectangle fails before any GDI object is made.
  if (width <= 0 || height <= 0) return false;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = -height;  // top row first
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool ok = false;
  if (bitmap) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    // Copies from the screen DC at the window's screen position, so anything covering the window
    // is captured too.
    ok = BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY) != FALSE;
    // GDI may batch drawing, so it must be flushed before the DIB bits are read directly.
    GdiFlush();
    std::vector<uint8_t> pixels(static_cast<const uint8_t*>(bits),
                                static_cast<const uint8_t*>(bits) + static_cast<size_t>(width) * height * 4);
    // The bitmap is taken out of the memory DC before deletion, because a bitmap still selected in
    // a DC cannot be deleted.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    if (ok) {
      std::vector<uint8_t> png = Png(width, height, pixels);
      HANDLE f = CreateFileW(kit::Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
      DWORD written = 0;
      // A short write counts as a failure, as does a file that cannot be created.
      ok = f != INVALID_HANDLE_VALUE &&
           WriteFile(f, png.data(), static_cast<DWORD>(png.size()), &written, nullptr) &&
           written == png.size();
      if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
    }
  }
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return ok;
}

}  // namespace kittest
