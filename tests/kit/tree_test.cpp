/*
 * Checks which widget state survives when the elements are built anew. Each call to feed matches a
 * new element tree with the same state tree and sends it one event, which every probe counts in
 * its state. A probe's count therefore tells how many rounds its state has lived through, and a
 * count of 1 means it was made in the latest round.
 */
#include "probe.hpp"

#include "kit/widget/container.hpp"
#include "kit/widget/flex.hpp"
#include "kit/widget/space.hpp"
#include "kit/user_interface.hpp"

#include <gtest/gtest.h>

namespace {

// Feeds one event through a fresh element tree against the kept state tree.
void feed(kit::Tree& tree, kit::Element root)
{
    std::vector<kit::core::AnyMessage> messages;
    kit::MemoryClipboard clipboard;
    kit::Shell shell(messages, clipboard);
    kit::UserInterface ui(std::move(root), tree, { 400, 400 });
    // An event that does not depend on the pointer, so the probes count it although the cursor is
    // unavailable.
    kit::core::Event const e = kit::core::window_event::Focused {};
    (void)ui.update(std::span(&e, 1), kit::Cursor::unavailable(), shell);
}

// Follows child indices down from the root: { 0, 0 } is the first child of the first child. at()
// throws if the tree has no such place.
test::ProbeState const& probe_at(kit::Tree const& root, std::vector<std::size_t> const& path)
{
    kit::Tree const* t = &root;
    for (auto i : path)
        t = &t->children.at(i);
    return t->state_as<test::ProbeState>();
}

}

TEST(KitTree, StateStaysWhilePlaceAndTagStay)
{
    kit::Tree tree;
    for (int round = 0; round < 3; ++round)
        feed(tree, kit::widget::column(test::Probe("a"), test::Probe("b")));
    EXPECT_EQ(probe_at(tree, { 0 }).events, 3);
    EXPECT_EQ(probe_at(tree, { 1 }).events, 3);
}

TEST(KitTree, StateResetsWhenTheTagAtAPlaceChanges)
{
    kit::Tree tree;
    feed(tree, kit::widget::column(test::Probe("a"), test::Probe("b")));
    // Another widget type in front moves nothing: the first place changes its tag.
    feed(tree, kit::widget::column(kit::widget::container(test::Probe("a")), test::Probe("b")));
    // The probe now sits inside the container, a new place, so its count starts again. The second
    // place kept its tag and has counted both rounds.
    EXPECT_EQ(probe_at(tree, { 0, 0 }).events, 1);
    EXPECT_EQ(probe_at(tree, { 1 }).events, 2);
    // A child dropped and added back starts afresh.
    feed(tree, kit::widget::column(kit::widget::container(test::Probe("a"))));
    feed(tree, kit::widget::column(kit::widget::container(test::Probe("a")), test::Probe("b")));
    // With the state kept over the round without it, this count would be 3.
    EXPECT_EQ(probe_at(tree, { 1 }).events, 1);
}

TEST(KitTree, KeyedChildrenFollowTheirKey)
{
    kit::Tree tree;
    feed(tree, kit::widget::keyed_column().push(1, test::Probe("one")).push(2, test::Probe("two")).push(3, test::Probe("three")));
    feed(tree, kit::widget::keyed_column().push(1, test::Probe("one")).push(2, test::Probe("two")).push(3, test::Probe("three")));
    // Two moves to the front, one goes, four is new.
    feed(tree, kit::widget::keyed_column().push(2, test::Probe("two")).push(3, test::Probe("three")).push(4, test::Probe("four")));
    // Place 0 held "one" in the earlier rounds. Matching by place would leave that label here and
    // give "four" a count of 3; matching by key brings over the state of "two" with its three
    // events.
    EXPECT_EQ(probe_at(tree, { 0 }).label, "two");
    EXPECT_EQ(probe_at(tree, { 0 }).events, 3);
    EXPECT_EQ(probe_at(tree, { 1 }).label, "three");
    EXPECT_EQ(probe_at(tree, { 1 }).events, 3);
    EXPECT_EQ(probe_at(tree, { 2 }).label, "four");
    EXPECT_EQ(probe_at(tree, { 2 }).events, 1);
}
