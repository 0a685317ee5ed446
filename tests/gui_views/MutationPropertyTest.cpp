// Random view-tree changes made from inside event handlers while events are delivered: the routing
// loops, captures, hover, focus, modal and drag pointers must never reach a released view (ASan checks).

#include "ViewTestSupport.h"

#include <gtest/gtest.h>

#include <random>

using namespace ViewTest;

namespace {

// Declared ahead because ChaosView handlers call into Chaos, whose own code creates ChaosViews.
struct Chaos;

// A view or container whose every handler may change the tree.
struct ChaosView : CView {
    Chaos* chaos;
    // Every view wants focus, so Tab, focus changes and looseFocus all have targets.
    ChaosView(Chaos* c, const CRect& r) : CView(r), chaos(c) { setWantsFocus(true); }
    CMouseEventResult onMouseDown(CPoint&, const long&) override;
    CMouseEventResult onMouseUp(CPoint&, const long&) override;
    CMouseEventResult onMouseMoved(CPoint&, const long&) override;
    CMouseEventResult onMouseEntered(CPoint&, const long&) override;
    CMouseEventResult onMouseExited(CPoint&, const long&) override;
    bool onWheel(const CPoint&, const float&, const long&) override;
    long onKeyDown(AmbriKeyCode&) override;
    void onDragEnter(CDragContainer*, const CPoint&) override;
    bool onDrop(CDragContainer*, const CPoint&) override;
    void looseFocus() override;
};

struct Chaos {
    // Seeded per run, so each seed replays the same views, events and mutations.
    std::mt19937 rng;
    TestEditor* editor;
    int mutations = 0;

    explicit Chaos(unsigned seed, TestEditor* e) : rng(seed), editor(e) {}
    // Uniform over 0 to n-1; n must be at least 1.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    CRect randomRect()
    {
        // x runs from 0 to 179 and y from 0 to 89, with width 5 to 64 and height 5 to 44; at (20,
        // 30), a width pick of 10 and a height pick of 0 give (20, 30, 35, 35).
        const double x = pick(180), y = pick(90);
        return CRect(x, y, x + 5 + pick(60), y + 5 + pick(40));
    }
    CView* makeView(int depth)
    {
        // Below depth 2, one time in three a container with one to three children is made, so
        // containers nest at most two deep; every other pick is a ChaosView.
        if (depth < 2 && pick(3) == 0) {
            auto* c = new CViewContainer(randomRect());
            const int n = 1 + pick(3);
            for (int i = 0; i < n; ++i)
                c->addView(makeView(depth + 1));
            return c;
        }
        return new ChaosView(this, randomRect());
    }
    void build(CFrame* frame)
    {
        for (int i = 0; i < 4; ++i)
            frame->addView(makeView(0));
    }
    // Any container of the tree, the frame included.
    CViewContainer* randomContainer(CViewContainer* from)
    {
        // Walks down at most three random steps and stops at an empty container or at a child that
        // is not a container, so the result can be the frame itself.
        CViewContainer* at = from;
        for (int i = 0; i < 3; ++i) {
            if (at->getNbViews() == 0)
                break;
            CView* v = at->getView(pick(static_cast<int>(at->getNbViews())));
            if (!v->isTypeOf("CViewContainer"))
                break;
            at = static_cast<CViewContainer*>(v);
        }
        return at;
    }
    void mutate(CView* self)
    {
        CFrame* frame = editor->getFrame();
        // Two calls in three leave the tree alone; mutations counts only the calls that go on to
        // pick a case.
        if (!frame || pick(3) != 0)
            return;
        ++mutations;
        // parent is null when the view has no parent view or the parent is not a container, and
        // every case that uses it checks for that.
        CViewContainer* parent =
            self->getParentView() && self->getParentView()->isTypeOf("CViewContainer")
                ? static_cast<CViewContainer*>(self->getParentView())
                : nullptr;
        switch (pick(9)) {
        case 0:
            // Removes self with delete, so the handler that called mutate must not rely on this
            // view afterwards.
            if (parent)
                parent->removeView(self, true);
            break;
        case 1:
            if (parent && parent->getNbViews() > 0)
                parent->removeView(parent->getView(pick(static_cast<int>(parent->getNbViews()))), true);
            break;
        case 2:
            // Empties the parent, unless the parent is the frame itself.
            if (parent && parent != frame)
                parent->removeAll(true);
            break;
        case 3:
            randomContainer(frame)->addView(makeView(1));
            break;
        case 4:
            if (parent && parent->getParentView() && parent->getParentView()->isTypeOf("CViewContainer"))
                static_cast<CViewContainer*>(parent->getParentView())->removeView(parent, true);
            break;
        case 5:
            // Focuses self while it is still attached, otherwise clears focus.
            frame->setFocusView(self->isAttached() ? self : nullptr);
            break;
        case 6:
            // Sets a fresh modal view when none is set, otherwise removes the current one from the
            // frame with delete.
            if (!frame->getModalView())
                frame->setModalView(makeView(1)) ? void() : void();
            else
                frame->removeView(frame->getModalView(), true);
            break;
        case 7:
            // Only one pick in twenty of this case closes the editor, so most seeds keep the same
            // frame for many steps.
            if (pick(20) == 0)
                editor->close();
            break;
        default:
            // The default covers case 8, raising self above its siblings.
            if (parent)
                parent->bringViewToFront(self);
            break;
        }
    }
};

CMouseEventResult ChaosView::onMouseDown(CPoint&, const long&)
{
    chaos->mutate(this);
    return chaos->pick(2) ? kMouseHandled : kMouseNotHandled;
}
CMouseEventResult ChaosView::onMouseUp(CPoint&, const long&)
{
    chaos->mutate(this);
    return kMouseHandled;
}
CMouseEventResult ChaosView::onMouseMoved(CPoint&, const long&)
{
    chaos->mutate(this);
    return chaos->pick(2) ? kMouseHandled : kMouseNotHandled;
}
CMouseEventResult ChaosView::onMouseEntered(CPoint&, const long&)
{
    chaos->mutate(this);
    return kMouseHandled;
}
CMouseEventResult ChaosView::onMouseExited(CPoint&, const long&)
{
    chaos->mutate(this);
    return kMouseHandled;
}
bool ChaosView::onWheel(const CPoint&, const float&, const long&)
{
    chaos->mutate(this);
    return chaos->pick(2) != 0;
}
long ChaosView::onKeyDown(AmbriKeyCode&)
{
    chaos->mutate(this);
    return chaos->pick(2) ? 1 : kKeyNotHandled;
}
void ChaosView::onDragEnter(CDragContainer*, const CPoint&)
{
    chaos->mutate(this);
}
bool ChaosView::onDrop(CDragContainer*, const CPoint&)
{
    chaos->mutate(this);
    return true;
}
void ChaosView::looseFocus()
{
    chaos->mutate(this);
}

TEST(MutationProperty, RandomTreeChangesDuringEventDelivery)
{
    int totalMutations = 0;
    // 25 seeds of 300 steps each, with a fresh editor and Chaos for every seed.
    for (unsigned seed = 1; seed <= 25; ++seed) {
        TestEditor editor(nullptr, 200, 100);
        Chaos chaos(seed, &editor);
        editor.build = [&](CFrame* f) { chaos.build(f); };
        ASSERT_TRUE(editor.open(nullptr));
        // One drag container serves every drag and drop in the seed.
        CListDragContainer drag(nullptr, 0, CDragContainer::kText);
        for (int step = 0; step < 300; ++step) {
            // When a handler has closed the editor, this step is spent reopening it with the same
            // build instead of delivering an event.
            if (!editor.getFrame()) {
                editor.open(nullptr);
                continue;
            }
            // Hold the platform frame: it goes with the frame when a handler closes the editor.
            IFrame* h = editor.getFrame()->getOSFrame();
            h->remember();
            // Points range from -10 to 209 across and -10 to 109 down, so some fall outside the
            // 200 by 100 frame.
            const CPoint at(chaos.pick(220) - 10, chaos.pick(120) - 10);
            // Half the time this is the left button alone; otherwise it is the right button or
            // left with shift, with equal odds.
            const long buttons = chaos.pick(2) ? kButtonLeft : (chaos.pick(2) ? kButtonRight : kButtonLeft | kModShift);
            switch (chaos.pick(8)) {
            case 0: h->deliverMouseDown(at, buttons); break;
            case 1: h->deliverMouseUp(at, buttons); break;
            case 2: h->deliverMouseMoved(at, chaos.pick(2) ? buttons : 0); break;
            case 3: h->deliverWheel(at, chaos.pick(2) ? 1.0f : 0.0f, 1.0f, 0); break;
            case 4: {
                AmbriKeyCode k;
                k.virt = chaos.pick(2) ? kVKeyTab : 0;
                k.character = 'a';
                h->deliverKeyDown(k);
                break;
            }
            // A drag enters at the point and then moves 3 units right, giving handlers two chances
            // to change the tree during one drag.
            case 5: h->deliverDragEnter(&drag, at); h->deliverDragMove(&drag, CPoint(at.x + 3, at.y)); break;
            case 6: h->deliverDrop(&drag, at); break;
            default: h->deliverMouseExited(at, 0); break;
            }
            h->forget();
            // Every tenth step idles the editor, so renders also run over the changed tree.
            if (editor.getFrame() && step % 10 == 0)
                editor.idle();
        }
        totalMutations += chaos.mutations;
        editor.close();
    }
    // The run really changed the tree from inside handlers.
    EXPECT_GT(totalMutations, 500);
}

} // namespace
