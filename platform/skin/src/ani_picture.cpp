/*
 * Reads a GIF file whole, checks its first four bytes, and counts its images by walking the block
 * structure without decoding a pixel. The count is the modulus that wraps the current frame as
 * ticks come in. Drawing paints nothing: it stores the window, point and frame on the object.
 * Constructor and destructor enter and remove the object in the kit's shared state, so its address
 * is known there only while it lives.
 */
#include "skin/ani_picture.h"

#include "kit_state.h"

#include "win32/path.h"
#include "win32/regular_file.h"
#include "win32/window.h"

#include <algorithm>
#include <string>

namespace skin {
namespace {

// Past the data sub-blocks that start at `at`; false when they run off
// the end.
bool SkipSubBlocks(const unsigned char* data, size_t size, size_t& at)
{
    // A sub-block is a length byte and that many bytes; length 0 ends the chain. Testing against
    // size - at cannot wrap, as `at` never passes size.
    while (at < size) {
        const size_t length = data[at++];
        if (length == 0)
            return true;
        if (length > size - at)
            return false;
        at += length;
    }
    return false;
}

// The low three bits n mean 2^(n+1) colours of three bytes: flags 0x87 give 256 * 3 = 768. Without
// the high bit there is no table.
size_t ColorTableSize(unsigned char flags) { return (flags & 0x80) != 0 ? 3u * (1u << ((flags & 0x07) + 1)) : 0; }

}  // namespace

int CountGifImages(const unsigned char* data, size_t size)
{
    constexpr size_t kHeader = 6, kScreen = 7;
    if (data == nullptr || size < kHeader + kScreen)
        return 0;
    size_t at = kHeader + kScreen;
    const size_t table = ColorTableSize(data[kHeader + 4]);
    if (table > size - at)
        return 0;
    at += table;
    int images = 0;
    while (at < size) {
        const unsigned char block = data[at++];
        if (block == 0x3B)  // trailer
            break;
        if (block == 0x21) {  // extension: its label, then sub-blocks
            if (at >= size)
                break;
            ++at;
            if (!SkipSubBlocks(data, size, at))
                break;
        } else if (block == 0x2C) {  // image: descriptor, colours, LZW size, data
            constexpr size_t kDescriptor = 9;
            if (kDescriptor > size - at)
                break;
            const size_t local = ColorTableSize(data[at + 8]);
            at += kDescriptor;
            // The first test must come first: it keeps the subtraction in the second from
            // wrapping. The one byte more is the LZW code size.
            if (local > size - at || size - at - local < 1)
                break;
            at += local + 1;
            if (!SkipSubBlocks(data, size, at))
                break;
            // Counted once its data is complete, so a truncated file yields the images before the
            // cut.
            ++images;
        } else {
            break;
        }
    }
    return images;
}

}  // namespace skin

CSkinAniPicture::CSkinAniPicture() { skin::state::AddPicture(this); }

CSkinAniPicture::~CSkinAniPicture() { skin::state::RemovePicture(this); }

BOOL CSkinAniPicture::Load(LPCWSTR lpszPath)
{
    // Dropped first, so a failed load leaves the object empty, not with the old picture.
    UnLoad();
    if (lpszPath == nullptr)
        return FALSE;
    const std::string path = win32::NativePath(std::wstring_view(lpszPath));
    if (path.empty())
        return FALSE;
    // Pictures are small; a larger file, or anything but a plain file (a
    // FIFO would hold the window's thread), is none.
    constexpr size_t kMaxBytes = 64 * 1024 * 1024;
    std::string data;
    if (win32::ReadRegularFile(path, kMaxBytes, data) != win32::FileKind::Regular || data.compare(0, 4, "GIF8") != 0)
        return FALSE;
    m_loaded = true;
    m_path = path;
    m_images = skin::CountGifImages(reinterpret_cast<const unsigned char*>(data.data()), data.size());
    m_frame = 0;
    return TRUE;
}

void CSkinAniPicture::UnLoad()
{
    m_loaded = false;
    m_path.clear();
    m_images = 0;
    m_frame = 0;
}

BOOL CSkinAniPicture::IncreaseTick(int nStep, int /*nReserved*/)
{
    if (!IsAnimatedGIF())
        return FALSE;
    // With 4 images, frame 3 and step 2 give 5 % 4 = 1. A step of 0 or less counts as 1.
    m_frame = (m_frame + std::max(nStep, 1)) % m_images;
    return TRUE;
}

BOOL CSkinAniPicture::Draw(CDC* pDC, CPoint point)
{
    if (!m_loaded || pDC == nullptr)
        return FALSE;
    m_lastDrawing = Drawing{WindowFromDC(pDC->m_hDC), point, m_frame};
    ++m_drawCount;
    return TRUE;
}
