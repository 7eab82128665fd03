/*
 * Opens one window on a start pane during construction and gives a simulator a callback that asks
 * the app for that window's view.
 */
#pragma once

// One window of an onboarded user, its view driven headless at 1200 × 800.

#include "app/state/app.hpp"
#include "kit/gui.hpp"
#include "kit/simulator.hpp"
#include "kit/text_keys.hpp"

#include <memory>

namespace test {

struct WindowView : Gui {
    app::App app;
    app::PaneAddress first;
    std::unique_ptr<kit::Simulator> sim;

    WindowView()
    {
        app.settings.onboarded = true;
        app.settings.last_version = "1.2.2";
        auto [address, open] = app.open_window(app::Pane::new_start({}), app::WindowPlacement::Centred);
        (void)std::move(open);
        first = address;
        // The callback captures `this`, so the object must stay at one address while `sim` can
        // call it.
        sim = std::make_unique<kit::Simulator>([this] { return app.view(first.window); }, kit::Size { 1200, 800 }, text_theme());
    }
};

}
