// The kit's animated picture: a GIF file read from disk, its images
// counted by walking its blocks, drawn (on record) a frame at a time.
#pragma once

#include "mfc/gdi_objects.h"
#include "mfc/string.h"

#include <optional>
#include <string>

class CSkinAniPicture {
public:
    CSkinAniPicture();
    virtual ~CSkinAniPicture();
    CSkinAniPicture(const CSkinAniPicture&) = delete;
    CSkinAniPicture& operator=(const CSkinAniPicture&) = delete;

    // TRUE for a regular file of at most 64 MiB that starts "GIF8".
    BOOL Load(LPCWSTR lpszPath);
    void UnLoad();
    BOOL IsLoaded() const { return m_loaded; }
    // More than one image.
    BOOL IsAnimatedGIF() const { return m_images > 1; }
    int GetFrameCount() const { return m_images; }
    int GetCurrentFrame() const { return m_frame; }
    // Steps the animation; TRUE when a new frame is due, which for an
    // animated picture is every call.
    BOOL IncreaseTick(int nStep, int nReserved);
    // Records the frame drawn, where and on which window: the last drawing
    // and how many there were, so that an animation running for hours
    // keeps no more than one.
    BOOL Draw(CDC* pDC, CPoint point);

    struct Drawing {
        HWND window;
        POINT point;
        int frame;
    };
    const std::optional<Drawing>& LastDrawing() const { return m_lastDrawing; }
    long long DrawCount() const { return m_drawCount; }
    // The file loaded, as a native path; empty when none is.
    const std::string& LoadedPath() const { return m_path; }

private:
    bool m_loaded = false;
    std::string m_path;
    int m_images = 0;
    int m_frame = 0;
    std::optional<Drawing> m_lastDrawing;
    long long m_drawCount = 0;
};

namespace skin {

// The number of images in GIF data: the blocks walked from the header on,
// stopping at the trailer or where the data ends or goes wrong.
int CountGifImages(const unsigned char* data, size_t size);

}  // namespace skin
