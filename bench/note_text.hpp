#pragma once

#include <map>
#include <random>
#include <string>
#include <string_view>
#include <utility>

// A 1 MB working note for the note benchmarks.
namespace bench {

inline constexpr std::size_t NOTE_BYTES = 1 << 20;

// One day of a working notebook: headings, styled paragraphs, nested lists, todos,
// a table, a callout and code, as notes hold them.
inline constexpr std::string_view SECTION = R"(## Monday standup

Talked with **Ana** about the *release* plan; see [[Release checklist]] and the
[tracker](https://example.com/issues?q=is%3Aopen) for the open items. The build
takes `12 min` now, down from ~~20~~.

- [ ] Write the migration notes #docs
- [x] Review the parser change @due(2024-05-02)
- Follow-ups
  - ask about the cache size
  - check the logs for `timeout`
    1. staging
    2. production

1. Draft
2. Review

   With a second paragraph under the item.

3. Ship

| Task        | Owner | Done |
|:------------|------:|:----:|
| Docs        |   Ana | yes  |
| Benchmarks  |   Bo  | no   |

> [!NOTE]
> The staging server moves on Friday.

```cpp
int main() { return run(argc, argv); }
```

A footnote[^1] and an image ![chart](images/chart.png) close the day.

[^1]: Numbers from the nightly run.

)";

inline std::string const& note_text()
{
    static std::string const text = [] {
        std::string out = "---\nview: page\ntags: [work]\n---\n\n";
        while (out.size() < NOTE_BYTES)
            out += SECTION;
        return out;
    }();
    return text;
}

// The words the long notes of the benchmarks are made of.
inline constexpr std::string_view WORKING_WORDS[] = { "the", "release", "plan", "build", "takes", "minutes",
    "parser", "change", "cache", "size", "of", "and", "logs", "staging", "production", "review", "with", "notes" };

// Words of a working note, `megabytes` of them, on one line or in paragraphs of
// about 400 bytes.
inline std::string const& words(int megabytes, bool paragraphs)
{
    static std::map<std::pair<int, bool>, std::string> made;
    auto& text = made[{ megabytes, paragraphs }];
    if (!text.empty())
        return text;
    std::mt19937 random(7);
    std::size_t const bytes = static_cast<std::size_t>(megabytes) << 20;
    std::size_t line = 0;
    while (text.size() < bytes) {
        std::string_view const word = WORKING_WORDS[random() % std::size(WORKING_WORDS)];
        text += word;
        line += word.size() + 1;
        if (paragraphs && line > 400) {
            text += "\n\n";
            line = 0;
        } else {
            text += ' ';
        }
    }
    text.back() = '\n';
    return text;
}

}
