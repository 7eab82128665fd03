#include "note/markdown/inline.hpp"

#include "note/markdown.hpp"
#include "note/markdown/inline/canonical.hpp"
#include "note/markdown/inline/render.hpp"

#include <algorithm>
#include <array>
#include <optional>

namespace note::markdown::inline_ {

using doc::Span;

namespace {

enum class Verdict {
    Exact,
    TextEqual,
    Miss,
};

// Whether two span lists over `text` agree byte for byte by `same`, which is given the
// two spans and the bytes they share.
template <typename Same>
bool spans_agree(std::string_view text, std::vector<Span> const& written, std::vector<Span> const& read, Same same)
{
    std::size_t wi = 0;
    std::size_t ri = 0;
    std::uint64_t w_left = written.empty() ? 0 : written[0].len;
    std::uint64_t r_left = read.empty() ? 0 : read[0].len;
    std::size_t at = 0;
    while (wi < written.size() && ri < read.size()) {
        std::uint64_t const step = std::min(w_left, r_left);
        if (!same(written[wi], read[ri], text.substr(std::min(at, text.size()), step)))
            return false;
        at += step;
        w_left -= step;
        r_left -= step;
        if (w_left == 0 && ++wi < written.size())
            w_left = written[wi].len;
        if (r_left == 0 && ++ri < read.size())
            r_left = read[ri].len;
    }
    return wi == written.size() && ri == read.size();
}

// Raw text is written as it was read, and some of it reads as Markdown only in
// its note (a footnote reference, an image by reference): read alone it comes
// back as plain text of the same bytes, which still counts as the same.
bool read_as_raw(Span const& w, Span const& r)
{
    return w.style.raw && !r.style.link && !r.style.bold && !r.style.italic && !r.style.strikethrough && !r.style.code && !r.style.raw;
}

bool same_styles(std::string_view text, std::vector<Span> const& written, std::vector<Span> const& read)
{
    return spans_agree(text, written, read, [](Span const& w, Span const& r, std::string_view) { return w.style == r.style || read_as_raw(w, r); });
}

// The links and verbatim text (images, embeds) of two span lists agree: what no
// rendering may give up, as the user could not get it back. White space that the
// canonical form moved out of a link may come back inside it, as no link is lost.
bool same_marks(std::string_view text, std::vector<Span> const& written, std::vector<Span> const& read)
{
    return spans_agree(text, written, read, [](Span const& w, Span const& r, std::string_view bytes) {
        return (doc::same_text(w.style.link, r.style.link) && w.style.raw == r.style.raw) || read_as_raw(w, r)
            || (!w.style.link && !w.style.raw && !r.style.raw && bytes.find_first_not_of(" \t\n") == std::string_view::npos);
    });
}

struct ReadBack {
    Verdict verdict { Verdict::Miss };
    // The text reads back with the links and verbatim text of `marks`.
    bool marks_kept { false };
};

ReadBack read_back(std::string const& markdown, std::string_view text, std::vector<Span> const& spans, std::vector<Span> const& marks)
{
    auto const model = parse(markdown);
    if (model.blocks.size() != 1)
        return {};
    auto const& block = *model.blocks.front();
    if (!block.kind.is(doc::BlockKind::Tag::Paragraph) || block.text != text)
        return {};
    return { same_styles(text, spans, block.spans) ? Verdict::Exact : Verdict::TextEqual, same_marks(text, marks, block.spans) };
}

std::string continued(std::string result, std::string_view continuation)
{
    if (continuation.empty())
        return result;
    std::string out;
    out.reserve(result.size());
    for (char c : result) {
        out += c;
        if (c == '\n')
            out += continuation;
    }
    return out;
}

enum class SpanChoice {
    Canonical,
    Repaired,
    // Links lose their styles, the rest keeps its own.
    LinksUnstyled,
    // Only links and verbatim text stay.
    LinksKept,
    // Only links, code spans and verbatim text stay: a code span's white space is its
    // text, which plain text at a line's edge would lose.
    CodeKept,
    Plain,
    Single,
};

struct Candidate {
    char emphasis;
    bool escape_all;
    SpanChoice spans;
    // Bold and italics written with "_" where the text had them.
    bool keep_delimiters { false };
};

// Tried in order: the styles as they are, written as the text had them, then with
// more escaping, then giving styles up step by step, links last of all.
constexpr std::array<Candidate, 12> CANDIDATES { {
    { '*', false, SpanChoice::Canonical, true },
    { '*', false, SpanChoice::Canonical },
    { '_', false, SpanChoice::Canonical },
    { '*', true, SpanChoice::Canonical },
    { '*', false, SpanChoice::Repaired },
    { '*', false, SpanChoice::LinksUnstyled },
    { '*', false, SpanChoice::LinksKept },
    { '*', true, SpanChoice::LinksKept },
    { '*', false, SpanChoice::CodeKept },
    { '*', false, SpanChoice::Plain },
    { '*', true, SpanChoice::Plain },
    { '*', false, SpanChoice::Single },
} };

// A rendering, whether it reads back as the styles it was made from rather than as
// styles given up or as another text, and whether it is the first rendering tried, of
// the styles nested as they close.
struct Form {
    std::string markdown;
    bool settled { true };
    bool nested { true };
};

Form inline_form(std::string_view text, std::vector<Span> const& spans)
{
    auto const canon = canonical_form(text, spans);
    if (canon.text.empty())
        return {};
    // First the styles as read, white space keeping what its neighbours share and
    // markers nested as they close ("*a **b** c*"), bold and italics with the delimiter
    // the text had and then with "*"; the renderings below give up what this cannot
    // write.
    bool const underscored = std::any_of(canon.spans.begin(), canon.spans.end(),
        [](Span const& span) { return (span.style.italic && span.style.underscore) || (span.style.bold && span.style.bold_underscore); });
    for (bool const keep : { true, false }) {
        if (keep && !underscored)
            continue;
        std::string nested = render(canon.text, canon.shared_spans, '*', false, true, keep);
        auto const nested_back = read_back(nested, canon.text, canon.shared_spans, canon.shared_spans);
        if (nested_back.verdict == Verdict::Exact)
            return { std::move(nested), true, true };
    }

    bool const linked = std::any_of(canon.spans.begin(), canon.spans.end(), [](Span const& span) { return span.style.link != nullptr; });
    bool const coded = std::any_of(canon.spans.begin(), canon.spans.end(), [](Span const& span) { return span.style.code; });
    std::optional<std::string> first;
    std::optional<std::string> marked;
    std::optional<std::string> exact;
    std::optional<std::string> text_equal;
    std::optional<std::vector<Span>> repaired;
    std::optional<std::vector<Span>> links_unstyled;
    std::optional<std::vector<Span>> links_kept;
    std::optional<std::vector<Span>> code_kept;
    std::optional<std::vector<Span>> plain;
    std::optional<std::vector<Span>> single;
    auto const lazily = [](std::optional<std::vector<Span>>& spans, auto make) -> std::vector<Span> const& {
        if (!spans)
            spans = make();
        return *spans;
    };
    for (auto const& candidate : CANDIDATES) {
        // Without underscores this is the rendering after it.
        if (candidate.keep_delimiters && !underscored)
            continue;
        std::vector<Span> const* spans = &canon.spans;
        switch (candidate.spans) {
        case SpanChoice::Canonical:
            break;
        case SpanChoice::Repaired:
            spans = &lazily(repaired, [&] { return repaired_spans(canon.chars); });
            break;
        case SpanChoice::LinksUnstyled:
        case SpanChoice::LinksKept:
            // Without links these are the canonical and the plain renderings.
            if (!linked)
                continue;
            spans = candidate.spans == SpanChoice::LinksUnstyled
                ? &lazily(links_unstyled, [&] { return given_up(canon.spans, GiveUp::LinkStyles); })
                : &lazily(links_kept, [&] { return given_up(canon.spans, GiveUp::Styles); });
            break;
        case SpanChoice::CodeKept:
            // Without code spans this is the rendering that keeps links alone.
            if (!coded)
                continue;
            spans = &lazily(code_kept, [&] { return given_up(canon.spans, GiveUp::Emphasis); });
            break;
        case SpanChoice::Plain:
            spans = &lazily(plain, [&] { return given_up(canon.spans, GiveUp::StylesAndLinks); });
            break;
        case SpanChoice::Single:
            spans = &lazily(single, [&] { return single_span(canon.text); });
            break;
        }
        std::string markdown = render(canon.text, *spans, candidate.emphasis, candidate.escape_all, false, candidate.keep_delimiters);
        auto const back = read_back(markdown, canon.text, *spans, canon.spans);
        if (!first)
            first = markdown;
        if (back.verdict == Verdict::Exact && back.marks_kept)
            return { std::move(markdown), candidate.spans == SpanChoice::Canonical, false };
        if (back.verdict != Verdict::Miss && back.marks_kept && !marked)
            marked = markdown;
        if (back.verdict == Verdict::Exact && !exact)
            exact = markdown;
        if (back.verdict == Verdict::TextEqual && !text_equal)
            text_equal = std::move(markdown);
    }
    // Links and verbatim text come first, then the styles of the rest.
    for (auto* kept : { &marked, &exact, &text_equal })
        if (*kept)
            return { std::move(**kept), false, false };
    return { std::move(*first), false, false };
}

// How often a rendering that gave styles up is read back before the writer stops
// looking for one that settles.
constexpr int MAX_REWRITES = 32;

// The rendering of what `markdown` reads back as; none where that is not one paragraph.
std::optional<Form> form_read_back(std::string const& markdown)
{
    auto const back = parse(markdown);
    if (back.blocks.size() != 1 || !back.blocks.front()->kind.is(doc::BlockKind::Tag::Paragraph))
        return std::nullopt;
    return inline_form(back.blocks.front()->text, back.blocks.front()->spans);
}

}

std::string write_spans(doc::Block const& block, std::string_view continuation)
{
    Form form = inline_form(block.text, block.spans);
    // Another rendering that keeps the styles reads back as styles whose own rendering
    // may be the first one tried, as where white space moved into or out of a style:
    // that one is taken then, as a note written from what it reads back as has it.
    if (form.settled && !form.nested) {
        if (auto again = form_read_back(form.markdown); again && again->nested)
            form = std::move(*again);
    }
    // A rendering that gave styles up reads back as other styles, which may render
    // otherwise. Reading back and rendering again is followed until it settles: at a
    // rendering that keeps its own styles or is written the same again, or on a round
    // of renderings that write each other in turn, where the least of them is taken.
    // A note written from what it reads back as then follows the same renderings to
    // the same end, so it is written the same again.
    std::vector<std::string> seen;
    while (!form.settled && seen.size() < MAX_REWRITES) {
        auto again = form_read_back(form.markdown);
        if (!again) {
            // Written as it stands this would read back as other blocks; the one
            // before it read back as this paragraph.
            if (!seen.empty())
                form.markdown = std::move(seen.back());
            break;
        }
        seen.push_back(std::move(form.markdown));
        form = std::move(*again);
        auto const round = std::find(seen.begin(), seen.end(), form.markdown);
        if (round != seen.end()) {
            form.markdown = *std::min_element(round, seen.end());
            break;
        }
    }
    if (!form.settled && seen.size() == MAX_REWRITES)
        form.markdown = std::move(seen.front());
    return continued(std::move(form.markdown), continuation);
}

}
