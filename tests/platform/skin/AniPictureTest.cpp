// The animated picture: GIF files counted by their blocks.
#include "mfc/frame.h"
#include "skin/ani_picture.h"

#include "win32/ui_driver.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// The screen is 2 by 2 pixels, each size a little-endian 16-bit number. Bit 0x80 of byte 10
// announces a global colour table; with its low three bits zero the table has 2 colours of 3
// bytes, the 6 zeros added below. So the header takes 13 bytes, or 19 with the table.
Bytes Header(bool globalTable)
{
    Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, static_cast<unsigned char>(globalTable ? 0x80 : 0), 0, 0};
    if (globalTable)
        gif.insert(gif.end(), 6, 0);  // two colours
    return gif;
}

// One image is 8 bytes of control extension, 10 of descriptor, 6 more if it has a local table, and
// 5 of data: 23 or 29 bytes. The cuts made in the tests depend on these sizes.
void AddImage(Bytes& gif, bool localTable = false)
{
    const Bytes control = {0x21, 0xF9, 4, 0, 10, 0, 0, 0};  // a graphic control extension
    gif.insert(gif.end(), control.begin(), control.end());
    const Bytes descriptor = {0x2C, 0, 0, 0, 0, 2, 0, 2, 0, static_cast<unsigned char>(localTable ? 0x80 : 0)};
    gif.insert(gif.end(), descriptor.begin(), descriptor.end());
    if (localTable)
        gif.insert(gif.end(), 6, 0);
    const Bytes data = {2, 2, 0x44, 0x01, 0};  // LZW size, one sub-block, end
    gif.insert(gif.end(), data.begin(), data.end());
}

Bytes Gif(int images)
{
    Bytes gif = Header(true);
    // Odd images carry a local table and even ones do not, so a count above one is right only if
    // both shapes are stepped over correctly.
    for (int i = 0; i < images; ++i)
        AddImage(gif, i % 2 == 1);
    gif.push_back(0x3B);
    return gif;
}

void Write(const char* path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

TEST(AniPictureTest, ImagesAreCountedByWalkingTheBlocks)
{
    struct Row {
        const char* what;
        Bytes gif;
        int expected;
    };
    Bytes truncated = Gif(3);
    // Eight bytes off the end take the trailer, the third image's 5 data bytes and the last 2 of
    // its descriptor, which leaves two whole images.
    truncated.resize(truncated.size() - 8);
    Bytes badBlock = Gif(1);
    // The trailer's place is taken by a byte that starts no GIF block. The image added behind it
    // is well formed, so a count of 2 would mean the walk had gone on past the unknown byte.
    badBlock.back() = 0x77;
    AddImage(badBlock);
    Bytes hugeTable = Header(false);
    hugeTable[10] = 0x87;  // a global table of 768 bytes that is not there
    const Row rows[] = {
        {"none", Gif(0), 0},
        {"one", Gif(1), 1},
        {"three", Gif(3), 3},
        {"cut in its last image", truncated, 2},
        {"an unknown block stops the walk", badBlock, 1},
        {"a colour table past the end", hugeTable, 0},
        {"too short for a header", Bytes{'G', 'I', 'F', '8'}, 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.expected, skin::CountGifImages(row.gif.data(), row.gif.size())) << row.what;
}

TEST(AniPictureTest, LoadsGifFilesOnly)
{
    Write("still.gif", Gif(1));
    Write("moving.gif", Gif(4));
    Write("picture.png", Bytes{0x89, 'P', 'N', 'G', 0, 0, 0, 0});
    CSkinAniPicture picture;
    EXPECT_FALSE(picture.Load(L"missing.gif"));
    EXPECT_FALSE(picture.Load(L"picture.png"));
    // Nothing but a plain file is read: a FIFO would hold the window's
    // thread, /dev/zero would never end.
    ::unlink("fifo.gif");
    ::unlink("zero.gif");
    // mkfifo and symlink fail on a name that exists, which is why leftovers of an earlier run are
    // unlinked first.
    ASSERT_EQ(0, ::mkfifo("fifo.gif", 0600));
    ASSERT_EQ(0, ::symlink("/dev/zero", "zero.gif"));
    EXPECT_FALSE(picture.Load(L"fifo.gif"));
    EXPECT_FALSE(picture.Load(L"zero.gif"));
    EXPECT_TRUE(picture.Load(L"still.gif"));
    EXPECT_FALSE(picture.IsAnimatedGIF());
    EXPECT_FALSE(picture.IncreaseTick(1, 1));
    EXPECT_TRUE(picture.Load(L"MOVING.GIF"));  // found without case, as Windows would
    EXPECT_TRUE(picture.IsAnimatedGIF());
    EXPECT_EQ(4, picture.GetFrameCount());
}

TEST(AniPictureTest, EachTickIsANewFrameAndDrawingsAreRecorded)
{
    win32::UiDriver driver;
    Write("moving.gif", Gif(3));
    CSkinAniPicture picture;
    ASSERT_TRUE(picture.Load(L"moving.gif"));
    CFrameWnd window;
    ASSERT_TRUE(window.Create(nullptr, L"w", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100)));
    CClientDC dc(&window);
    EXPECT_FALSE(picture.LastDrawing());
    // Three images start at frame 0, and a tick moves on before the drawing: 1, 2, then round to
    // 0, then 1.
    const int frames[] = {1, 2, 0, 1};
    for (int tick = 0; tick < 4; ++tick) {
        EXPECT_TRUE(picture.IncreaseTick(1, 1));
        // The x coordinate changes with the tick, so a record left from the previous drawing would
        // not match.
        EXPECT_TRUE(picture.Draw(&dc, CPoint(55 + tick, 175)));
        ASSERT_TRUE(picture.LastDrawing());
        EXPECT_EQ(window.m_hWnd, picture.LastDrawing()->window);
        EXPECT_EQ(frames[tick], picture.LastDrawing()->frame);
        EXPECT_EQ(55 + tick, picture.LastDrawing()->point.x);
        EXPECT_EQ(175, picture.LastDrawing()->point.y);
        EXPECT_EQ(tick + 1, picture.DrawCount());
    }
    window.DestroyWindow();
}
