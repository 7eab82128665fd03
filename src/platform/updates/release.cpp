/*
 * Turns the manifest text into a Release from either of two JSON shapes, an object with named
 * fields or an array in field order. Both shapes lead to the same function, which stores a value
 * by its field index, so the field table, that function and the count of required fields have to
 * agree. Strings are moved out of the parsed document, which is dropped afterwards.
 */
#include "platform/updates/release.hpp"

#include "json/json.hpp"

#include <array>

namespace platform::updates {

namespace {

bool take_text(json::Value& value, std::string& out)
{
    auto* text = value.as_string();
    if (!text)
        return false;
    out = std::move(*text);
    return true;
}

bool take_notes(json::Value& value, std::vector<std::string>& out)
{
    auto* items = value.as_array();
    if (!items)
        return false;
    // An item that is not text fails the whole manifest. Notes taken before it stay in the output,
    // but the callers then discard the release.
    for (auto& item : *items) {
        auto* text = item.as_string();
        if (!text)
            return false;
        out.push_back(std::move(*text));
    }
    return true;
}

// The values in field order; the first `required` must be there.
bool take_field(Release& release, std::size_t index, json::Value& value)
{
    switch (index) {
    case 0:
        return take_text(value, release.version);
    case 1:
        return take_text(value, release.url);
    case 2:
        return take_text(value, release.signature);
    case 3:
        return take_notes(value, release.notes);
    }
    return false;
}

// The positions here are the indices that take_field switches on and the order of the array form.
// Required fields come first, so a new optional one goes at the end.
constexpr std::array<std::string_view, 4> FIELDS { "version", "url", "signature", "notes" };
constexpr std::size_t REQUIRED = 2;

std::optional<Release> from_object(json::Document& document, json::Object& members)
{
    Release release;
    json::FieldsSeen seen(FIELDS);
    std::array<bool, FIELDS.size()> present {};
    for (auto& member : members) {
        if (seen.check(document, member))
            return std::nullopt;
        for (std::size_t i = 0; i < FIELDS.size(); ++i) {
            // A key that matches no field falls through the loop and is skipped, whatever its
            // value is.
            if (member.key != FIELDS[i])
                continue;
            if (!take_field(release, i, member.value))
                return std::nullopt;
            present[i] = true;
        }
    }
    for (std::size_t i = 0; i < REQUIRED; ++i)
        if (!present[i])
            return std::nullopt;
    return release;
}

std::optional<Release> from_array(json::Array& items)
{
    // Two to four items are accepted. An array cannot leave out a middle field: notes in third
    // place would be read as the signature and refused, as they are not text.
    if (items.size() < REQUIRED || items.size() > FIELDS.size())
        return std::nullopt;
    Release release;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (!take_field(release, i, items[i]))
            return std::nullopt;
    return release;
}

}

std::optional<Release> read_release(std::string_view text)
{
    auto document = json::parse(text);
    if (!document)
        return std::nullopt;
    if (auto* members = document->root.as_object())
        return from_object(*document, *members);
    if (auto* items = document->root.as_array())
        return from_array(*items);
    return std::nullopt;
}

}
