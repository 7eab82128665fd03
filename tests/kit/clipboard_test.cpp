/*
 * Runs a whole kit application on Qt's offscreen platform and sends text, an image and file paths
 * through the clipboard. Opening the window produces the first message, which starts a chain of
 * writes and reads; the image's arrival then starts the file part, and the arrival of the paths
 * ends the application. Each result is stored in the application state, which is copied to a
 * variable of the test after each message. The checks follow once the run has returned.
 */
#include "gui.hpp"

#include "kit/application.hpp"
#include "kit/widget/space.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace {

using kit::core::RgbaPixels;

struct Opened {
    kit::core::WindowId id;
};
struct TextRead {
    std::optional<std::string> text;
};
struct ImageRead {
    std::optional<RgbaPixels> image;
};
struct FilesRead {
    std::vector<std::string> paths;
};
struct Scale {
    float factor;
};
using Message = std::variant<Opened, TextRead, ImageRead, FilesRead, Scale>;

// The optionals tell a read that gave nothing, or did not happen, from one that gave an empty
// value.
struct Seen {
    std::optional<std::string> text;
    std::optional<RgbaPixels> image;
    std::vector<std::string> paths;
    std::optional<float> scale;
};

// A 2 × 1 picture: one opaque red pixel and one half-transparent blue one.
RgbaPixels picture()
{
    // Four bytes a pixel, in the order red, green, blue, alpha. The blue stays 255 beside an alpha
    // of 128, so colours are not multiplied by alpha, and the round trip has to return them that
    // way.
    return { 2, 1, { 255, 0, 0, 255, 0, 0, 255, 128 } };
}

}

// Clipboard work runs on the main thread as tasks; what is read comes back as a
// message, as does the window's scale factor.
TEST(KitClipboard, TasksWriteAndReadTextImagesAndFilesOnTheMainThread)
{
    // Qt chooses its platform when the application object is made, so this has to come before
    // kit::run.
    test::use_offscreen_platform();
    Seen seen;
    kit::Application<Seen, Message> app;
    app.boot = [] {
        auto [id, open] = kit::core::window::open({ { 100, 100 }, kit::core::WindowPosition::Centered, std::nullopt, true, true });
        return std::pair { Seen {}, std::move(open).map([](kit::core::WindowId id) -> Message { return Opened { id }; }) };
    };
    // The application is moved into kit::run and its state goes with it; the captured reference is
    // how the results get out.
    app.update = [&seen](Seen& s, Message m) -> kit::core::Task<Message> {
        kit::core::Task<Message> next;
        if (auto* opened = std::get_if<Opened>(&m)) {
            // The order of the chain matters, because the clipboard holds one content at a time:
            // the text has to be read before the image replaces it.
            next = kit::core::Task<Message>(kit::core::clipboard::write_text("Grüße 日本"))
                       .chain(kit::core::clipboard::read_text().map([](std::optional<std::string> t) -> Message { return TextRead { std::move(t) }; }))
                       .chain(kit::core::Task<Message>(kit::core::clipboard::write_image(picture())))
                       .chain(kit::core::clipboard::read_image().map([](std::optional<RgbaPixels> i) -> Message { return ImageRead { std::move(i) }; }))
                       .chain(kit::core::window::scale_factor(opened->id).map([](float f) -> Message { return Scale { f }; }));
        } else if (auto* text = std::get_if<TextRead>(&m)) {
            s.text = text->text;
        } else if (auto* image = std::get_if<ImageRead>(&m)) {
            s.image = image->image;
            // Files copied in a file manager arrive as local URLs.
            auto* data = new QMimeData();
            // The web address is there to be left out: read_files must return the local path
            // alone, decoded to plain UTF-8.
            data->setUrls({ QUrl::fromLocalFile(QString::fromUtf8("/tmp/Grüße.md")), QUrl("https://example.org/x") });
            // The clipboard takes ownership of the data, so it is not deleted here. The image has
            // already been read by now and may be replaced.
            QGuiApplication::clipboard()->setMimeData(data);
            next = kit::core::clipboard::read_files().map([](std::vector<std::string> p) -> Message { return FilesRead { std::move(p) }; });
        } else if (auto* files = std::get_if<FilesRead>(&m)) {
            s.paths = files->paths;
            next = kit::core::exit();
        } else if (auto* scale = std::get_if<Scale>(&m)) {
            s.scale = scale->factor;
        }
        // Copied after the branches, so the test sees what this message changed.
        seen = s;
        return next;
    };
    app.view = [](Seen const&, kit::core::WindowId) -> kit::Element { return kit::widget::space(kit::Length(10), kit::Length(10)); };
    app.title = [](Seen const&, kit::core::WindowId) { return std::string("clipboard test"); };
    app.subscription = [](Seen const&) { return kit::core::Subscription<Message>::none(); };
    app.theme = [](Seen const&) { return kit::Theme("Test", {}); };
    ASSERT_TRUE(kit::run(std::move(app)).has_value());
    EXPECT_EQ(seen.text, "Grüße 日本");
    ASSERT_TRUE(seen.image);
    EXPECT_EQ(seen.image->width, 2u);
    EXPECT_EQ(seen.image->height, 1u);
    EXPECT_EQ(seen.image->bytes, picture().bytes);
    EXPECT_EQ(seen.paths, std::vector<std::string> { "/tmp/Grüße.md" });
    EXPECT_EQ(seen.scale, 1.0f);
}
