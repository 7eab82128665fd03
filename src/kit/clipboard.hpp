#pragma once

#include "kit/fwd.hpp"

#include <optional>
#include <string>

namespace kit {

// Synchronous clipboard text for widgets inside update (copy, cut, paste).
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual std::optional<std::string> read() = 0;
    virtual void write(std::string text) = 0;
    // The text with a URI list beside it; where only text is kept, the text.
    virtual void write(std::string text, std::string uri_list)
    {
        (void)uri_list;
        write(std::move(text));
    }
};

// Keeps text in memory: the headless harness and windowless rendering use it.
class MemoryClipboard final : public Clipboard {
public:
    std::optional<std::string> read() override { return m_text; }
    void write(std::string text) override { m_text = std::move(text); }

private:
    std::optional<std::string> m_text;
};

}
