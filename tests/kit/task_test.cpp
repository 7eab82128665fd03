/*
 * Checks tasks, timer subscriptions and channels as plain values, with no runtime to drive them.
 * Task tests build a task, move its node out and look at which action it holds; messages travel
 * inside as std::any, so each cast must name the exact type stored. The rest call the clamping,
 * window id, numbering and channel functions directly.
 */
#include "kit/core/subscription.hpp"
#include "kit/core/task.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace std::chrono_literals;

namespace {

struct Msg {
    int value;
};

}

TEST(KitTask, NoneVanishesFromBatchesAndChains)
{
    EXPECT_TRUE(kit::core::Task<Msg>::batch(kit::core::Task<Msg>::none(), kit::core::Task<Msg>::none()).is_none());
    EXPECT_TRUE(kit::core::Task<Msg>::none().chain(kit::core::Task<Msg>::none()).is_none());
    // With none dropped, one task is left and the batch collapses to it: the root node is Done
    // itself, with no batch around it.
    auto single = kit::core::Task<Msg>::batch(kit::core::Task<Msg>::none(), kit::core::Task<Msg>::done({ 1 }));
    EXPECT_TRUE(std::holds_alternative<kit::core::task::Done>(std::move(single).node().action));
}

TEST(KitTask, MapWrapsTheMessage)
{
    auto task = kit::core::Task<Msg>::done({ 20 }).map([](Msg m) { return m.value + 1; });
    auto node = std::move(task).node();
    auto* map = std::get_if<kit::core::task::Map>(&node.action);
    ASSERT_NE(map, nullptr);
    auto& done = std::get<kit::core::task::Done>(map->inner->action);
    // The inner node still holds the Msg of 20; applying the stored function to it gives an int,
    // 20 + 1 = 21.
    EXPECT_EQ(std::any_cast<int>(map->map(done.message)), 21);
}

TEST(KitTask, BlockingJobThatThrowsIsIncomplete)
{
    auto task = kit::core::blocking<int>([]() -> int { throw 1; });
    auto node = std::move(task).node();
    auto& blocking = std::get<kit::core::task::Blocking>(node.action);
    ASSERT_TRUE(blocking.if_incomplete);
    auto incomplete = std::any_cast<std::variant<int, kit::core::Incomplete>>(*blocking.if_incomplete);
    // Index 0 would be an int result, index 1 is Incomplete.
    EXPECT_EQ(incomplete.index(), 1u);
}

TEST(KitTask, SleepDurationsAreClamped)
{
    EXPECT_EQ(kit::core::task::clamp_sleep(std::chrono::duration<double>(0.5)), 500ms);
    EXPECT_EQ(kit::core::task::clamp_sleep(std::chrono::duration<double>(-1)), 0ns);
    // NaN compares false with everything, so range checks alone can let it through, and converting
    // it to an integer count is undefined.
    EXPECT_EQ(kit::core::task::clamp_sleep(std::chrono::duration<double>(std::nan(""))), 0ns);
    EXPECT_EQ(kit::core::task::clamp_sleep(std::chrono::duration<double>(1e300)), kit::core::task::LONGEST_SLEEP);
    EXPECT_EQ(kit::core::task::LONGEST_SLEEP.count(), 946'080'000);
}

TEST(KitTask, WindowIdsCountUpFromOne)
{
    auto [first, open_first] = kit::core::window::open({});
    auto [second, open_second] = kit::core::window::open({});
    // Ids come from state that outlives one call, so an earlier open may have raised the first;
    // only the step of one between the two is exact.
    EXPECT_GE(first.value, 1u);
    EXPECT_EQ(second.value, first.value + 1);
}

TEST(KitSubscription, DuplicateIdentitiesAreNumberedInOrder)
{
    auto recipes = kit::core::Subscription<kit::core::Instant>::batch(kit::core::every(0.5s), kit::core::every(60s), kit::core::every(0.5s)).recipes();
    // Recipes 0 and 2 are both every(0.5s), so only this numbering, done in place, tells them
    // apart.
    kit::core::number_duplicates(recipes);
    ASSERT_EQ(recipes.size(), 3u);
    EXPECT_NE(recipes[0].identity, recipes[2].identity);
    EXPECT_NE(recipes[0].identity, recipes[1].identity);
}

TEST(KitChannel, SendsFailOnceTheReceiverIsGone)
{
    auto [sender, receiver] = kit::core::channel<int>();
    EXPECT_TRUE(sender.send(1));
    EXPECT_TRUE(sender.send(2));
    auto items = receiver.drain();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(std::any_cast<int>(items[1]), 2);
    {
        // The local takes over the receiving end and is destroyed at the closing brace, though the
        // moved-from receiver remains in scope.
        auto dropped = std::move(receiver);
    }
    EXPECT_FALSE(sender.send(3));
}
