#pragma once

#include "kit/widget/lazy_column.hpp"
#include "note/markdown.hpp"
#include "note/page/page.hpp"
#include "text/font_system.hpp"
#include "theme/theme.hpp"

#include <gtest/gtest.h>

#include <string_view>

// A note laid out on a page of a fixed width with the embedded fonts.
namespace test {

struct LaidPage {
    note::doc::DocModel model;
    note::page::Page page;
    note::page::PageState state;
    float height { 0 };

    explicit LaidPage(std::string_view markdown, float width = 700)
        : model(note::markdown::parse(markdown))
        , page(model)
    {
        // Images stay loading unless a test hands in a source of its own.
        page.images = nullptr;
        relayout(width);
    }
    LaidPage(LaidPage const&) = delete;

    void relayout(float width = 700)
    {
        page.doc = &model;
        height = note::page::lay_out(page, state, width);
    }
    // Laid out as the content of a scroll area showing `view` pixels from `top`.
    // Gives how far the page moves the scroll area's offset.
    float relayout_in(float top, float view, float width = 700)
    {
        kit::widget::ScrollWindow const window { top, view };
        kit::widget::ScrollWindowScope scope(window);
        relayout(width);
        return window.shift;
    }
    note::page::BlockPlace place(std::size_t i) const { return state.places[i]; }
    note::page::LaidBlock const& laid(std::size_t i) const { return *state.laid(i); }
    std::string const& text(std::size_t i) const { return model.blocks.at(i)->text; }
};

class PageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(text::register_embedded_fonts());
        theme::CURRENT = 0;
    }
};

}
