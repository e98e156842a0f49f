// SPDX-License-Identifier: MIT
// Transactions and timed layer animations, paced by a manual frame clock.

#include <gtest/gtest.h>

#include "platform/dispatch/timers.h"
#include "platform/layers/layer.h"
#include "platform/layers/timing_function.h"
#include "platform/layers/transaction.h"

using namespace gm::platform;

namespace {

class LayerAnimation : public ::testing::Test {
  protected:
    void step(double seconds) {
        clock.clock.advance(seconds);
        clock.clock.fireFrame();
    }
    ManualClockScope clock;
    std::shared_ptr<Layer> layer = std::make_shared<Layer>();
};

TEST_F(LayerAnimation, ChangesOutsideTransactionsShowAtOnce) {
    layer->setOpacity(0.25);
    EXPECT_EQ(layer->presentation().opacity, 0.25);
    EXPECT_FALSE(layer->hasAnimations());
    EXPECT_EQ(clock.clock.pendingFrames(), 0u);
}

TEST_F(LayerAnimation, TransactionsWithoutDurationDoNotAnimate) {
    bool completed = false;
    Transaction::begin();
    Transaction::setCompletionBlock([&] { completed = true; });
    layer->setOpacity(0);
    Transaction::commit();
    EXPECT_EQ(layer->presentation().opacity, 0);
    EXPECT_FALSE(completed);  // completions always come at a later frame
    clock.clock.fireFrame();
    EXPECT_TRUE(completed);
}

TEST_F(LayerAnimation, TimedTransactionsAnimateFromScreenToModelThenComplete) {
    int completions = 0;
    Transaction::begin();
    Transaction::setAnimationDuration(1);
    Transaction::setAnimationTimingFunction(TimingFunction::linear);
    Transaction::setCompletionBlock([&] { ++completions; });
    layer->setOpacity(0);
    layer->setTransform(AffineTransform::scaling(3, 3));
    Transaction::commit();
    EXPECT_EQ(layer->opacity(), 0);  // the model changes at once
    EXPECT_EQ(layer->presentation().opacity, 1);
    step(0.5);
    EXPECT_DOUBLE_EQ(layer->presentation().opacity, 0.5);
    EXPECT_DOUBLE_EQ(layer->presentation().transform.a, 2);
    EXPECT_EQ(completions, 0);
    step(0.5);
    EXPECT_EQ(layer->presentation().opacity, 0);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(layer->hasAnimations());
}

TEST_F(LayerAnimation, DisabledActionsNeverAnimate) {
    Transaction::begin();
    Transaction::setAnimationDuration(1);
    Transaction::setDisableActions(true);
    layer->setOpacity(0);
    Transaction::commit();
    EXPECT_EQ(layer->presentation().opacity, 0);
}

TEST_F(LayerAnimation, ANewChangeStartsFromWhatIsOnScreenAndEndsTheEarlierOne) {
    int first = 0, second = 0;
    Transaction::begin();
    Transaction::setAnimationDuration(1);
    Transaction::setAnimationTimingFunction(TimingFunction::linear);
    Transaction::setCompletionBlock([&] { ++first; });
    layer->setOpacity(0);
    Transaction::commit();
    step(0.5);
    Transaction::begin();
    Transaction::setAnimationDuration(1);
    Transaction::setAnimationTimingFunction(TimingFunction::linear);
    Transaction::setCompletionBlock([&] { ++second; });
    layer->setOpacity(1);
    Transaction::commit();
    EXPECT_EQ(first, 1);
    EXPECT_DOUBLE_EQ(layer->presentation().opacity, 0.5);
    step(0.5);
    EXPECT_DOUBLE_EQ(layer->presentation().opacity, 0.75);
    step(0.5);
    EXPECT_EQ(layer->presentation().opacity, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(LayerAnimation, OuterCompletionWaitsForNestedAnimations) {
    bool outer = false;
    Transaction::begin();
    Transaction::setCompletionBlock([&] { outer = true; });
    Transaction::begin();
    Transaction::setAnimationDuration(2);
    layer->setFrame({0, 0, 10, 10});
    Transaction::commit();
    Transaction::commit();
    step(1);
    EXPECT_FALSE(outer);
    step(1);
    EXPECT_TRUE(outer);
    EXPECT_EQ(layer->presentation().bounds, (Rect{0, 0, 10, 10}));
}

TEST_F(LayerAnimation, RemovingAnimationsShowsTheModelAndCompletes) {
    bool done = false;
    Transaction::begin();
    Transaction::setAnimationDuration(1);
    Transaction::setCompletionBlock([&] { done = true; });
    layer->setPosition({5, 5});
    Transaction::commit();
    layer->removeAllAnimations();
    EXPECT_TRUE(done);
    EXPECT_EQ(layer->presentation().position, (Point{5, 5}));
}

TEST_F(LayerAnimation, AFreedLayerStillCompletesItsTransactionAtTheNextFrame) {
    bool done = false;
    Transaction::begin();
    Transaction::setAnimationDuration(1);
    Transaction::setCompletionBlock([&] { done = true; });
    layer->setOpacity(0);
    Transaction::commit();
    layer.reset();
    EXPECT_FALSE(done);
    clock.clock.fireFrame();
    EXPECT_TRUE(done);
}

TEST(LayerHitTest, FindsTheTopmostLayerByZPositionThenOrder) {
    auto root = std::make_shared<Layer>();
    root->setFrame({0, 0, 100, 100});
    auto low = std::make_shared<Layer>(), high = std::make_shared<Layer>();
    low->setFrame({0, 0, 50, 50});
    high->setFrame({0, 0, 50, 50});
    high->setZPosition(1);
    root->addSublayer(high);
    root->addSublayer(low);
    EXPECT_EQ(root->hitTest({10, 10}), high);
    EXPECT_EQ(root->hitTest({80, 80}), root);
    high->setHidden(true);
    EXPECT_EQ(root->hitTest({10, 10}), low);
}

TEST(TimingFunction, CurvesStartAndEndAtTheEndsAndEaseInStartsSlowly) {
    for (auto f : {TimingFunction::linear, TimingFunction::easeIn, TimingFunction::easeOut,
                   TimingFunction::easeInEaseOut, TimingFunction::defaultTiming}) {
        EXPECT_EQ(applyTimingFunction(f, 0), 0);
        EXPECT_EQ(applyTimingFunction(f, 1), 1);
        EXPECT_EQ(applyTimingFunction(f, 2), 1);
    }
    EXPECT_LT(applyTimingFunction(TimingFunction::easeIn, 0.5), 0.5);
    EXPECT_GT(applyTimingFunction(TimingFunction::easeOut, 0.5), 0.5);
    EXPECT_NEAR(applyTimingFunction(TimingFunction::easeInEaseOut, 0.5), 0.5, 1e-6);
}

}  // namespace
