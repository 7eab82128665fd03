#pragma once

#include <string>
#include <string_view>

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

}
