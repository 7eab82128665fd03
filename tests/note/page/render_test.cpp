/*
 * Draws whole pages in a simulated window and judges them by counting pixels of the palette's
 * colours, in the full image or in a strip of it. A test builds a Rendered from Markdown, changes
 * its fields as the pane would, and renders again; the view is rebuilt from those fields. Input
 * goes in through the simulator, and the page's answers come back as PageMessages that the test
 * takes out and checks. The image tests also depend on a process-wide cache filled by another
 * thread, so they wait for it between renders.
 */
#include "page_fixture.hpp"

#include "kit/simulator.hpp"
#include "kit/widget/container.hpp"
#include "kit/widget/scrollable.hpp"
#include "note/images/cache.hpp"
#include "note/page/message.hpp"
#include "support/files.hpp"
#include "support/temp_dir.hpp"

#include <QGuiApplication>
#include <QImage>

#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

namespace {

using note::doc::DocPos;
struct PageRender : test::PageTest {
    static void SetUpTestSuite()
    {
        // The platform is read when the application is constructed, so this has to come first. A
        // value already set in the environment wins, which lets the tests run on a real display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // QGuiApplication keeps referring to argc and argv for as long as it lives, so these are
        // static like the application itself. Being static, the application is also built only
        // once, however often this setup runs.
        static int argc = 1;
        static char name[] = "page_test";
        static char* argv[] = { name, nullptr };
        static QGuiApplication app(argc, argv);
        // The base's setup comes last, when the application already exists.
        test::PageTest::SetUpTestSuite();
    }
};

// Every block kind the page shows, with callouts, a table and an image placeholder.
constexpr std::string_view EVERY_KIND = "# A title\n\n"
                                        "Body with **bold**, *italic*, `code`, a [link](https://example.com), ~~struck~~ and a #tag.\n\n"
                                        "## Lists\n\n"
                                        "- first\n- second\n    * nested\n        * deeper\n\n"
                                        "1. one\n2. two\n\n"
                                        "3) three\n\n"
                                        "- [ ] open todo @due(2026-03-04)\n- [x] done todo\n\n"
                                        "> A plain quote over\n> two lines.\n\n"
                                        "> [!NOTE]\n> A note callout.\n>\n> Its second paragraph.\n\n"
                                        "> [!WARNING]\n> Careful.\n\n"
                                        "```cpp\nint main() { return 0; }\n```\n\n"
                                        "---\n\n"
                                        "| Name | Count |\n|:-----|------:|\n| apples | 3 |\n| pears | 12 |\n\n"
                                        "![a missing picture](missing.png)\n\n"
                                        "שלום עולם and back.\n";

kit::Theme kit_theme()
{
    auto const& p = theme::current_palette();
    return kit::Theme("Page", { p[theme::ColorRole::Bg], p[theme::ColorRole::Text], p[theme::ColorRole::Accent],
                                  p[theme::ColorRole::B3], p[theme::ColorRole::B1], p[theme::ColorRole::Error] });
}

// One note in a simulated window, with the page's inputs as plain fields. The view lambda holds
// this object's address, so a Rendered must stay where it was built. The simulator is declared
// last: members are initialised in declaration order, so whatever the view reads is ready before
// the simulator can call it.
struct Rendered {
    note::doc::DocModel model;
    DocPos anchor;
    DocPos caret;
    kit::core::Id id { "page" };
    bool minimap { false };
    bool in_scrollable { false };
    std::set<std::uint64_t> folded;
    std::filesystem::path image_base;
    kit::Simulator sim;

    Rendered(std::string_view markdown, kit::Size size)
        : model(note::markdown::parse(markdown))
        , sim([this] { return view(); }, size, kit_theme())
    {
    }

    // Builds the page afresh from the fields on each call, so a test changes a field and the next
    // view shows it. The list numbers are worked out from the model here too and need no updating
    // by the tests.
    kit::Element view()
    {
        note::page::Page page(model);
        page.anchor = anchor;
        page.caret = caret;
        page.id = id;
        page.minimap = minimap;
        page.image_base = image_base;
        page.list_numbers = note::doc::list_numbers(model.blocks);
        page.folded = folded;
        kit::Element content = kit::widget::container(kit::Element(std::move(page)))
                                   .width(kit::Fill)
                                   .style([](kit::Theme const&) -> kit::widget::Container::Style {
                                       // The page's background is painted in Bg itself, which is
                                       // what the tests compare against to tell ink from empty
                                       // space.
                                       return { .text_color = std::nullopt, .background = theme::current_palette()[theme::ColorRole::Bg] };
                                   });
        if (!in_scrollable)
            return content;
        return kit::widget::scrollable(std::move(content));
    }

    // Returns the drawn image for the checks and leaves a PNG of it in the test's temporary
    // directory for looking at. A name used twice overwrites the earlier picture.
    QImage render(std::string const& name)
    {
        QImage image = sim.render();
        auto const path = std::filesystem::path(::testing::TempDir()) / ("note-page-" + name + ".png");
        image.save(QString::fromStdString(path.string()));
        std::printf("rendered %s\n", path.string().c_str());
        return image;
    }
};

// Counts the pixels of exactly this colour in the box from (x0, y0) up to but not including (x1,
// y1); a negative x1 or y1 means the image's far edge. Smoothed edges of text and shapes blend
// into other colours and are not counted, so tests ask for a lower bound or for zero, not for an
// exact area.
std::size_t count_colour(QImage const& image, theme::Color c, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1)
{
    if (x1 < 0)
        x1 = image.width();
    if (y1 < 0)
        y1 = image.height();
    // Only the colour is compared: the mask drops the alpha byte on both sides.
    QRgb const want = qRgb(base::channel_byte(c.r), base::channel_byte(c.g), base::channel_byte(c.b));
    std::size_t n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += (image.pixel(x, y) & 0xffffff) == (want & 0xffffff);
    return n;
}

TEST_F(PageRender, EveryBlockKind)
{
    // The window is tall so that the whole note is drawn; whatever fell below its edge could not
    // be counted.
    Rendered r(EVERY_KIND, { 760, 1500 });
    QImage const image = r.render("every-kind");
    auto const& p = theme::current_palette();
    // Code box and table header share the surface colour; the divider is surface-hi.
    EXPECT_GT(count_colour(image, p[theme::ColorRole::Surface]), 5000u);
    EXPECT_GT(count_colour(image, p[theme::ColorRole::SurfaceHi]), 300u);
    // No selection and no caret while unfocused.
    EXPECT_EQ(count_colour(image, p[theme::ColorRole::Selection]), 0u);
}

// Right-to-left items, numbers, todos and quotes have their markers at their right,
// beside their text: the strip where the markers of other blocks stand stays empty.
TEST_F(PageRender, RightToLeftMarkersStandBesideTheirText)
{
    Rendered r("- \u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD\n\n1. \u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645\n\n"
               "- [ ] \u05DE\u05E9\u05D9\u05DE\u05D4 \u05D1\u05E2\u05D1\u05E8\u05D9\u05EA\n\n> \u05E6\u05D9\u05D8\u05D5\u05D8 \u05D1\u05E2\u05D1\u05E8\u05D9\u05EA\n",
        { 760, 300 });
    QImage const image = r.render("right-to-left-markers");
    // The same width as the window's, so this column is the one the page lays its text out in.
    auto const column = note::page::column_for(760);
    // A pixel in the corner, outside the text column, gives the background to compare with.
    QRgb const background = image.pixel(2, 2) & 0xffffff;
    // Counts whatever differs from the background over the image's full height, text and markers
    // alike. The texts above are short for this reason: a line filling the column would ink the
    // left strip too.
    auto ink = [&](int x0, int x1) {
        std::size_t n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = x0; x < x1; ++x)
                n += (image.pixel(x, y) & 0xffffff) != background;
        return n;
    };
    // The strips reach a little over the column's edges: from 30 px before its left edge to 26 px
    // inside it, and from 26 px inside its right edge to 4 px past it.
    int const left = int(column.left), right = int(column.left + column.text_width);
    EXPECT_EQ(ink(left - 30, left + 26), 0u) << "a marker at the far left";
    EXPECT_GT(ink(right - 26, right + 4), 100u) << "no marker beside the text";
}

// The fold arrow of a folded heading stands beside the heading's start: at the left
// of a left-to-right heading, at the right of a right-to-left one.
TEST_F(PageRender, TheFoldArrowStandsBesideTheHeadingsStart)
{
    struct Case {
        char const* name;
        char const* markdown;
        bool at_right;
    };
    Case const cases[] {
        { "left_to_right", "# Heading\n\nbody\n", false },
        { "right_to_left", "# \u05DB\u05D5\u05EA\u05E8\u05EA\n\n\u05D2\u05D5\u05E3\n", true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Rendered r(c.markdown, { 760, 200 });
        // Folding goes by block id, not by index, so the heading's id is taken from the parsed
        // model.
        r.folded = { r.model.blocks.at(0)->id };
        QImage const image = r.render(std::string("fold-arrow-") + c.name);
        auto const column = note::page::column_for(760);
        QRgb const background = image.pixel(2, 2) & 0xffffff;
        auto ink = [&](int x0, int x1) {
            std::size_t n = 0;
            // The strips lie outside the column and may run over the image's edge, so x is kept
            // within the image.
            for (int y = 0; y < image.height(); ++y)
                for (int x = std::max(x0, 0); x < std::min(x1, image.width()); ++x)
                    n += (image.pixel(x, y) & 0xffffff) != background;
            return n;
        };
        int const left = int(column.left), right = int(column.left + column.text_width);
        // Text stays inside the column, so ink in the 30 px on either side of it belongs to the
        // arrow.
        std::size_t const before_left = ink(left - 30, left), after_right = ink(right, right + 30);
        // Both sides are checked in both cases: for the left-to-right heading the left strip must
        // have ink and the right one none, and the other way round for the right-to-left one.
        EXPECT_EQ(before_left > 0, !c.at_right) << before_left << " inked at the left of the column";
        EXPECT_EQ(after_right > 0, c.at_right) << after_right << " inked at the right of the column";
    }
}

TEST_F(PageRender, SelectionAndCaret)
{
    Rendered r("first paragraph of text\n\nsecond paragraph\n\nthird\n", { 700, 300 });
    r.sim.render();
    // A click focuses the page; the pane answers with the selection.
    r.sim.click({ 60, 45 });
    // The test plays the pane's part: it sets the selection itself, from offset 6 in block 0 to
    // offset 6 in block 1, whatever position the click asked for.
    r.anchor = { 0, 6 };
    r.caret = { 1, 6 };
    QImage const selected = r.render("selection");
    auto const& p = theme::current_palette();
    EXPECT_GT(count_colour(selected, p[theme::ColorRole::Selection]), 1000u);

    // Equal ends make an empty selection, so the selection colour must go and only a caret be
    // left. The note has no link or other accent-coloured part, so accent pixels can only be the
    // caret's.
    r.anchor = r.caret = { 2, 2 };
    r.sim.frame();
    QImage const caret = r.render("caret");
    EXPECT_EQ(count_colour(caret, p[theme::ColorRole::Selection]), 0u);
    EXPECT_GT(count_colour(caret, p[theme::ColorRole::Accent]), 20u);
    // Half a second later the caret blinks off.
    r.sim.advance(std::chrono::milliseconds(600));
    r.sim.frame();
    EXPECT_EQ(count_colour(r.sim.render(), p[theme::ColorRole::Accent]), 0u);
}

// The window opens the input method as soon as the page asks for it; with nothing
// composed yet the caret shows as before.
TEST_F(PageRender, TheCaretShowsWhileTheInputMethodComposesNothing)
{
    Rendered r("first paragraph\n", { 700, 120 });
    r.sim.render();
    r.sim.click({ 60, 45 });
    r.anchor = r.caret = { 0, 2 };
    r.sim.frame();
    // The input method is open now but has sent no text to compose, the state in which the caret
    // must not be hidden. The frame before lets the page take in the focus and the caret first.
    r.sim.event(kit::core::ime::Opened {});
    r.sim.frame();
    EXPECT_GT(count_colour(r.render("caret-input-method"), theme::current_palette()[theme::ColorRole::Accent]), 20u);
}

TEST_F(PageRender, MinimapBesideATallNote)
{
    std::string note;
    for (int i = 0; i < 12; ++i)
        note += "## Section " + std::to_string(i) + "\n\nSome words of a paragraph with a [link](https://example.com) in it.\n\n"
                "```cpp\nint value = 42; // the answer\n```\n\n";
    auto const& p = theme::current_palette();
    kit::Size const size { 1200, 700 };
    // The strip sits 16 px in from the right edge and 16 px below the top.
    int const left = 1200 - 16 - 112 - 4;
    // Counts what is not background from there to the right edge, over the full height. It works
    // only while the text column ends before that point, which the zero for the page without a
    // minimap confirms.
    auto strip_pixels = [&](QImage const& image) {
        std::size_t const area = std::size_t(image.width() - left) * std::size_t(image.height());
        return area - count_colour(image, p[theme::ColorRole::Bg], left, 0);
    };

    Rendered without(note, size);
    EXPECT_EQ(strip_pixels(without.render("no-minimap")), 0u);

    Rendered with(note, size);
    with.minimap = true;
    QImage const image = with.render("minimap");
    EXPECT_GT(strip_pixels(image), 2000u);
    // Taking the messages also removes them, so each call gives only the offsets asked for since
    // the last one. The checks for exactly one message after the press and one after the drag rely
    // on that.
    auto scrolls = [&] {
        std::vector<float> offsets;
        for (auto const& m : with.sim.take<note::page::PageMessage>()) {
            if (m.kind == note::page::PageMessage::Kind::ScrollTo)
                offsets.push_back(m.offset);
        }
        return offsets;
    };
    // Pressing the strip, and dragging from it, scrolls the note; the release ends it.
    kit::Point const strip { 1200 - 16 - 56, 16 + 40 };
    with.sim.move_to(strip);
    EXPECT_EQ(with.sim.interaction(), kit::Interaction::Pointer);
    with.sim.press(kit::core::mouse::Button::Left);
    auto const pressed = scrolls();
    ASSERT_EQ(pressed.size(), 1u);
    // x = 600 is far off the strip: a drag goes on by its height alone while the button is held.
    // 20 px further down has to ask for a larger offset.
    with.sim.move_to({ 600, strip.y + 20 });
    auto const dragged = scrolls();
    ASSERT_EQ(dragged.size(), 1u);
    EXPECT_GT(dragged[0], pressed[0]);
    with.sim.release(kit::core::mouse::Button::Left);
    // With the button up the same kind of move asks for nothing, and the pointer is over the text
    // again.
    with.sim.move_to({ 600, strip.y + 40 });
    EXPECT_TRUE(scrolls().empty());
    EXPECT_EQ(with.sim.interaction(), kit::Interaction::Text);
}

// Waits for the image thread to settle a path in the process-wide cache.
note::images::ImageState settled(std::filesystem::path const& path, bool with_pixels)
{
    auto& cache = note::images::ImageCache::shared();
    for (int tries = 0; tries < 500; ++tries) {
        // There may be no entry yet when the path has not been asked for, which counts as still
        // waiting.
        auto const entry = cache.entry(path);
        if (entry && entry->size.state != note::images::ImageState::Loading && (!with_pixels || !entry->reload_requested))
            return entry->size.state;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return note::images::ImageState::Loading;
}

TEST_F(PageRender, ImagesArriveFromTheCache)
{
    // A directory of its own gives the files paths that the shared cache has not seen from other
    // tests.
    test::TempDir dir;
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(QColor(10, 200, 30));
    ASSERT_TRUE(picture.save(QString::fromStdString((dir / "pic.png").string()), "PNG"));
    // The file exists but cannot be decoded, so it has to end as Failed rather than as a picture.
    test::write_file(dir / "broken.png", "this is no picture");

    Rendered r("![](pic.png)\n\n![a broken picture](broken.png)\n", { 700, 300 });
    r.image_base = dir.path();
    auto green = [](QImage const& image) {
        std::size_t n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += (image.pixel(x, y) & 0xffffff) == 0x0ac81e;
        return n;
    };
    // At first both are loading: placeholders, no pixels.
    EXPECT_EQ(green(r.render("images-loading")), 0u);
    EXPECT_EQ(settled(dir / "pic.png", false), note::images::ImageState::Ready);
    EXPECT_EQ(settled(dir / "broken.png", false), note::images::ImageState::Failed);
    // Measured: the picture gets its box, and drawing asks for its pixels.
    r.render("images-measured");
    // The pixels are requested by the render just before, so this wait has to follow it and
    // precede the last render.
    EXPECT_EQ(settled(dir / "pic.png", true), note::images::ImageState::Ready);
    QImage const image = r.render("images-drawn");
    // Inside its rounded corners the picture is all there.
    EXPECT_GT(green(image), 60u * 40 - 100);
    // The broken file is a placeholder with its label in the muted colour: pixels near
    // it, as a small label's thin strokes seldom cover a pixel whole.
    auto const& p = theme::current_palette();
    auto const muted = p[theme::ColorRole::Muted];
    std::size_t near_muted = 0;
    // The box searched lies below the 40 px high picture, where the broken file's placeholder
    // stands.
    for (int y = 80; y < 200; ++y) {
        for (int x = 40; x < 400; ++x) {
            QRgb const c = image.pixel(x, y);
            // A pixel counts when red, green and blue are each within 24 of the muted colour.
            near_muted += std::abs(qRed(c) - base::channel_byte(muted.r)) <= 24 && std::abs(qGreen(c) - base::channel_byte(muted.g)) <= 24
                && std::abs(qBlue(c) - base::channel_byte(muted.b)) <= 24;
        }
    }
    EXPECT_GT(near_muted, 20u);
}

// The pane scrolls the page: the strip stays at the viewport's top right, its thumb
// follows the offset, and a press at one point of the screen asks for the same offset
// wherever the note stands.
TEST_F(PageRender, MinimapStaysInTheScrolledViewport)
{
    std::string note;
    for (int i = 0; i < 30; ++i)
        note += "## Section " + std::to_string(i) + "\n\nSome words of a paragraph.\n\n";
    Rendered r(note, { 1200, 600 });
    r.minimap = true;
    r.in_scrollable = true;
    kit::Point const strip { 1200 - 16 - 56, 16 + 60 };
    // Presses and releases at the fixed point on the strip and returns the offset asked for, or -1
    // if no message came. Nothing here carries the request out, so only the wheel below scrolls
    // the note between the two presses.
    auto press_offset = [&] {
        r.sim.move_to(strip);
        r.sim.press(kit::core::mouse::Button::Left);
        r.sim.release(kit::core::mouse::Button::Left);
        std::vector<float> offsets;
        for (auto const& m : r.sim.take<note::page::PageMessage>()) {
            if (m.kind == note::page::PageMessage::Kind::ScrollTo)
                offsets.push_back(m.offset);
        }
        EXPECT_EQ(offsets.size(), 1u);
        return offsets.empty() ? -1.0f : offsets.front();
    };
    auto const& p = theme::current_palette();
    // Reads one pixel column at x = 1070. The strip begins at 1072 and the thumb at 1068, so the
    // strip's own content does not show there and the first marked row is the thumb's top.
    auto strip_column = [&](QImage const& image) {
        std::vector<bool> marked;
        for (int y = 0; y < image.height(); ++y)
            marked.push_back((image.pixel(1200 - 16 - 112 - 2, y) & 0xffffff) != (qRgb(base::channel_byte(p[theme::ColorRole::Bg].r),
                                                                                       base::channel_byte(p[theme::ColorRole::Bg].g),
                                                                                       base::channel_byte(p[theme::ColorRole::Bg].b)) & 0xffffff));
        return marked;
    };

    QImage const top = r.render("minimap-top");
    float const at_top = press_offset();
    // The wheel acts where the pointer is, so it is moved off the strip to the middle of the page
    // first.
    r.sim.move_to({ 600, 300 });
    r.sim.event(kit::core::mouse::WheelScrolled { { kit::core::mouse::ScrollUnit::Lines, 0, -10 } });
    QImage const scrolled = r.render("minimap-scrolled");
    // The same point must give exactly the same offset: it depends on the height within the
    // viewport, not on how far the note is scrolled.
    EXPECT_EQ(press_offset(), at_top);
    // The thumb, 4 px wider than the strip on the left, moved down with the offset.
    auto const before = strip_column(top);
    auto const after = strip_column(scrolled);
    auto const first = [](std::vector<bool> const& v) { return std::find(v.begin(), v.end(), true) - v.begin(); };
    EXPECT_GT(first(after), first(before));
    // Unscrolled, the thumb starts at the strip's top, 16 px below the viewport's.
    EXPECT_EQ(first(before), 16);
}

}
