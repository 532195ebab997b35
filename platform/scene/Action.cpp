/*
 * Builds actions that change a node over time: leaves apply a fraction of one change, while groups
 * and sequences combine other actions. An action is a shared description; start makes a separate
 * run holding the state for one node, and advance brings that run to an elapsed time. Each level
 * eases time through timed before handing it down, so children receive time already eased by their
 * parent. A run refers to its action without owning it, so the action must outlive the run.
 */
#include "platform/scene/Action.h"

#include "platform/scene/Node.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <numeric>

namespace scene {

namespace {

// Applies fraction f in [0, 1] of a change to a node.
using Apply = std::function<void(Node &, double f)>;
// Captures the node's values when the action starts and returns how to apply it.
using Begin = std::function<Apply(Node &)>;

// begin_ is called once per start, so the same action can run on several nodes, each run with its
// own captured values.
class LeafAction final : public Action {
public:
    LeafAction(double duration, Begin begin) : Action(duration), begin_(std::move(begin)) {}

    std::unique_ptr<ActionRun> start(Node &node) const override
    {
        class Run final : public ActionRun {
        public:
            Run(const LeafAction &action, Apply apply) : action_(action), apply_(std::move(apply)) {}
            void advance(Node &node, double elapsed) override
            {
                const double d = action_.duration();
                // A leaf of zero length applies its whole change on every advance. Otherwise, at
                // 0.5 of a length of 2, the timing curve is given 0.25 and its result becomes the
                // fraction.
                apply_(node, d > 0 ? action_.timed(elapsed) / d : 1.0);
            }

        private:
            const LeafAction &action_;
            Apply apply_;
        };
        return std::make_unique<Run>(*this, begin_(node));
    }

private:
    Begin begin_;
};

// Applies the change of a relative action since the fraction last applied, so that several of them
// on one node add up.
Apply incremental(std::function<void(Node &, double df)> step)
{
    // The last fraction lives inside the returned function, so each start needs a fresh one.
    // Fractions 0.25 and then 0.6 give steps of 0.25 and 0.35; a curve that runs backwards gives a
    // negative step.
    return [step = std::move(step), last = 0.0](Node &node, double f) mutable {
        step(node, f - last);
        last = f;
    };
}

// Runs its actions side by side and lasts as long as the longest, or zero when there are none.
class GroupAction final : public Action {
public:
    explicit GroupAction(std::vector<Ptr> actions)
        : Action(std::accumulate(actions.begin(), actions.end(), 0.0,
                                 [](double d, const Ptr &a) { return std::max(d, a->duration()); })),
          actions_(std::move(actions))
    {
    }

    std::unique_ptr<ActionRun> start(Node &node) const override
    {
        class Run final : public ActionRun {
        public:
            Run(const GroupAction &group, Node &node) : group_(group)
            {
                // All children start before any of them advances, so each captures the node as it
                // was when the group began.
                for (const auto &action : group.actions_)
                    runs_.push_back(action->start(node));
            }
            void advance(Node &node, double elapsed) override
            {
                const double t = group_.timed(elapsed);
                // A shorter child is held at its end: at time 2, a child of length 0.5 still
                // receives 0.5. It goes on being advanced until the group stops, so its change
                // must tolerate repeats.
                for (std::size_t i = 0; i < runs_.size(); ++i)
                    runs_[i]->advance(node, std::min(t, group_.actions_[i]->duration()));
            }

        private:
            const GroupAction &group_;
            std::vector<std::unique_ptr<ActionRun>> runs_;
        };
        return std::make_unique<Run>(*this, node);
    }

private:
    std::vector<Ptr> actions_;
};

// Runs its actions one after another; its length is the sum of theirs.
class SequenceAction final : public Action {
public:
    explicit SequenceAction(std::vector<Ptr> actions)
        : Action(std::accumulate(actions.begin(), actions.end(), 0.0,
                                 [](double d, const Ptr &a) { return d + a->duration(); })),
          actions_(std::move(actions))
    {
    }

    std::unique_ptr<ActionRun> start(Node &) const override
    {
        // Each step starts when the one before it has ended, so it captures the values left then.
        class Run final : public ActionRun {
        public:
            explicit Run(const SequenceAction &sequence) : sequence_(sequence) {}
            void advance(Node &node, double elapsed) override
            {
                const double t = sequence_.timed(elapsed);
                const auto &steps = sequence_.actions_;
                // One advance may cross several steps. With lengths 1 and 2 and a time of 1.5, the
                // first step is brought to its end at 1, then the second starts and receives 0.5.
                while (index_ < steps.size()) {
                    if (!run_)
                        run_ = steps[index_]->start(node);
                    const double d = steps[index_]->duration();
                    const double local = t - offset_;
                    // Reaching the length exactly counts as finished, so a step of zero length
                    // completes in the same advance that starts it.
                    const bool finished = local >= d;
                    // The clamp puts an overrun step exactly on its end before the next one
                    // captures the node.
                    run_->advance(node, std::clamp(local, 0.0, d));
                    if (!finished)
                        break;
                    offset_ += d;
                    ++index_;
                    // An empty run makes the next pass start the following step. After the last
                    // step the index stays at the end and further advances do nothing.
                    run_.reset();
                }
            }

        private:
            const SequenceAction &sequence_;
            std::size_t index_ = 0;
            double offset_ = 0;
            std::unique_ptr<ActionRun> run_;
        };
        return std::make_unique<Run>(*this);
    }

private:
    std::vector<Ptr> actions_;
};

Action::Ptr leaf(double duration, Begin begin)
{
    return std::make_shared<LeafAction>(duration, std::move(begin));
}

} // namespace

// Turns elapsed time into a fraction, eases it and scales it back to the action's length. A length
// of zero returns early to avoid dividing by it.
double Action::timed(double elapsed) const
{
    const double d = duration();
    if (d <= 0)
        return 0;
    return applyTiming(timingMode_, elapsed / d) * d;
}

Action::Ptr Action::scaleTo(float scale, double duration)
{
    return leaf(duration, [scale](Node &node) -> Apply {
        return
            [from = node.scale(), to = glm::vec3(scale)](Node &n, double f) { n.setScale(interpolate(from, to, f)); };
    });
}

Action::Ptr Action::moveBy(const glm::vec3 &delta, double duration)
{
    // Adds only the share since the last advance, so it combines with other moves on the node.
    return leaf(duration, [delta](Node &) {
        return incremental([delta](Node &n, double df) { n.setPosition(n.position() + delta * float(df)); });
    });
}

Action::Ptr Action::moveTo(const glm::vec3 &position, double duration)
{
    // Writes an absolute position between the one found at start and the target, replacing what
    // another action set earlier in the same advance.
    return leaf(duration, [position](Node &node) -> Apply {
        return [from = node.position(), position](Node &n, double f) { n.setPosition(interpolate(from, position, f)); };
    });
}

Action::Ptr Action::rotateBy(const glm::vec3 &angles, double duration)
{
    return leaf(duration, [angles](Node &) {
        return incremental([angles](Node &n, double df) {
            // The angles are in radians, as angleAxis expects. Multiplying the turn on the right
            // applies it about the node's own axes rather than its parent's.
            const glm::vec3 step = angles * float(df);
            const glm::quat turn = glm::angleAxis(step.y, glm::vec3(0, 1, 0))
                                   * glm::angleAxis(step.x, glm::vec3(1, 0, 0))
                                   * glm::angleAxis(step.z, glm::vec3(0, 0, 1));
            n.setOrientation(n.orientation() * turn);
        });
    });
}

Action::Ptr Action::fadeOpacityTo(float opacity, double duration)
{
    return leaf(duration, [opacity](Node &node) -> Apply {
        return [from = node.opacity(), opacity](Node &n, double f) { n.setOpacity(interpolate(from, opacity, f)); };
    });
}

Action::Ptr Action::fadeOpacityBy(float delta, double duration)
{
    return leaf(duration, [delta](Node &) {
        return incremental([delta](Node &n, double df) { n.setOpacity(n.opacity() + delta * float(df)); });
    });
}

Action::Ptr Action::fadeIn(double duration)
{
    return fadeOpacityTo(1, duration);
}

Action::Ptr Action::fadeOut(double duration)
{
    return fadeOpacityTo(0, duration);
}

Action::Ptr Action::removeFromParent()
{
    return leaf(0, [](Node &) -> Apply {
        return [done = false](Node &n, double) mutable {
            // A zero-length leaf inside a longer group is applied on every advance; the flag lets
            // only the first one of a run remove the node.
            if (!std::exchange(done, true))
                n.removeFromParent();
        };
    });
}

Action::Ptr Action::wait(double duration)
{
    // Leaves the node alone; only its length matters, as a delay in a sequence.
    return leaf(duration, [](Node &) -> Apply { return [](Node &, double) {}; });
}

Action::Ptr Action::group(std::vector<Ptr> actions)
{
    // Null entries are dropped first because the constructor reads the duration of each action.
    std::erase(actions, nullptr);
    return std::make_shared<GroupAction>(std::move(actions));
}

Action::Ptr Action::sequence(std::vector<Ptr> actions)
{
    // As in group, callers may pass null for a step to leave out; with none left, the sequence has
    // zero length.
    std::erase(actions, nullptr);
    return std::make_shared<SequenceAction>(std::move(actions));
}

} // namespace scene
