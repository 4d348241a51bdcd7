/*
 * Loads the compiled-in pictures by name and checks their sizes, that the list of names is
 * complete, and that looks meant to differ do so.
 */
#include "client_pictures/ClientPictures.h"

#include <QImage>

#include <gtest/gtest.h>

// The pictures the view draws with, each compiled in at the size the view
// stretches it from.
TEST(ClientPictures, EveryPictureIsCompiledInAtItsSize)
{
    // A picture added to the program needs a row here, since the names are compared as a whole at
    // the end.
    const std::pair<const char*, QSize> rows[] = {
        {"title_active", {64, 23}},      {"title_inactive", {64, 23}},    {"caption_close", {19, 19}},
        {"caption_close_hot", {19, 19}}, {"caption_minimize", {19, 19}},  {"caption_minimize_hot", {19, 19}},
        {"button_normal", {94, 23}},     {"button_default", {94, 23}},    {"button_hot", {94, 23}},
        {"button_pressed", {94, 23}},    {"button_disabled", {94, 23}},   {"unit_normal", {80, 28}},
        {"unit_hot", {80, 28}},          {"unit_pressed", {80, 28}},      {"notice_background", {220, 140}},
        {"sort_up", {10, 10}},           {"sort_down", {10, 10}},         {"app_icon", {16, 16}},
        {"picture", {32, 32}},           {"key_call", {72, 28}},          {"key_hangup", {72, 28}},
        {"key_clear", {72, 28}},         {"list_clear", {22, 20}},
    };
    QStringList expected;
    for (const auto& [name, size] : rows) {
        SCOPED_TRACE(name);
        const QImage image(client_pictures::PicturePath(QString::fromLatin1(name)));
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(size, image.size());
        expected << QString::fromLatin1(name);
    }
    // PictureNames() is expected in sorted order, while the rows are grouped by use. Comparing
    // both lists whole also catches a picture that has no row.
    expected.sort();
    EXPECT_EQ(expected, client_pictures::PictureNames());
}

TEST(ClientPictures, PressedAndNormalLooksDiffer)
{
    for (const auto& [a, b] : {std::pair{"button_normal", "button_pressed"}, std::pair{"unit_normal", "unit_pressed"},
                               std::pair{"title_active", "title_inactive"},
                               std::pair{"key_call", "key_hangup"}}) {
        const QImage first(client_pictures::PicturePath(QString::fromLatin1(a)));
        const QImage second(client_pictures::PicturePath(QString::fromLatin1(b)));
        // Compares the images' contents, so one picture compiled in under both names fails. Two
        // missing pictures would be equal null images and fail as well.
        EXPECT_NE(first, second) << a << " " << b;
    }
}
