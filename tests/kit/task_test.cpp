#include "kit/subscription.hpp"
#include "kit/task.hpp"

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
    EXPECT_TRUE(kit::Task<Msg>::batch(kit::Task<Msg>::none(), kit::Task<Msg>::none()).is_none());
    EXPECT_TRUE(kit::Task<Msg>::none().chain(kit::Task<Msg>::none()).is_none());
    auto single = kit::Task<Msg>::batch(kit::Task<Msg>::none(), kit::Task<Msg>::done({ 1 }));
    EXPECT_TRUE(std::holds_alternative<kit::task::Done>(std::move(single).node().action));
}

TEST(KitTask, MapWrapsTheMessage)
{
    auto task = kit::Task<Msg>::done({ 20 }).map([](Msg m) { return m.value + 1; });
    auto node = std::move(task).node();
    auto* map = std::get_if<kit::task::Map>(&node.action);
    ASSERT_NE(map, nullptr);
    auto& done = std::get<kit::task::Done>(map->inner->action);
    EXPECT_EQ(std::any_cast<int>(map->map(done.message)), 21);
}

TEST(KitTask, BlockingJobThatThrowsIsIncomplete)
{
    auto task = kit::blocking<int>([]() -> int { throw 1; });
    auto node = std::move(task).node();
    auto& blocking = std::get<kit::task::Blocking>(node.action);
    ASSERT_TRUE(blocking.if_incomplete);
    auto incomplete = std::any_cast<std::variant<int, kit::Incomplete>>(*blocking.if_incomplete);
    EXPECT_EQ(incomplete.index(), 1u);
}

TEST(KitTask, SleepDurationsAreClamped)
{
    EXPECT_EQ(kit::task::clamp_sleep(std::chrono::duration<double>(0.5)), 500ms);
    EXPECT_EQ(kit::task::clamp_sleep(std::chrono::duration<double>(-1)), 0ns);
    EXPECT_EQ(kit::task::clamp_sleep(std::chrono::duration<double>(std::nan(""))), 0ns);
    EXPECT_EQ(kit::task::clamp_sleep(std::chrono::duration<double>(1e300)), kit::task::LONGEST_SLEEP);
    EXPECT_EQ(kit::task::LONGEST_SLEEP.count(), 946'080'000);
}

TEST(KitTask, WindowIdsCountUpFromOne)
{
    auto [first, open_first] = kit::window::open({});
    auto [second, open_second] = kit::window::open({});
    EXPECT_GE(first.value, 1u);
    EXPECT_EQ(second.value, first.value + 1);
}

TEST(KitSubscription, DuplicateIdentitiesAreNumberedInOrder)
{
    auto recipes = kit::Subscription<kit::Instant>::batch(kit::every(0.5s), kit::every(60s), kit::every(0.5s)).recipes();
    kit::number_duplicates(recipes);
    ASSERT_EQ(recipes.size(), 3u);
    EXPECT_NE(recipes[0].identity, recipes[2].identity);
    EXPECT_NE(recipes[0].identity, recipes[1].identity);
}

TEST(KitChannel, SendsFailOnceTheReceiverIsGone)
{
    auto [sender, receiver] = kit::channel<int>();
    EXPECT_TRUE(sender.send(1));
    EXPECT_TRUE(sender.send(2));
    auto items = receiver.drain();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(std::any_cast<int>(items[1]), 2);
    {
        auto dropped = std::move(receiver);
    }
    EXPECT_FALSE(sender.send(3));
}
