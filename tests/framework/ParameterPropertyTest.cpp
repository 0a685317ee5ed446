/*
 * Tests ParameterProperty: setup from a ParameterPropertySetup row, and mapping through the curve
 * between normalized 0..1 and the min..max range. It covers clamping, including reversed ranges,
 * and refusal of non-finite input by every setter. It checks listener order, origin skipping,
 * notification switching and edits to the list from inside a notification. It also covers the int
 * and bool views, assignment, unit text and copying names out into exact-size buffers.
 * RecordingListener appends its name to a shared log, so the order of calls can be compared
 * directly.
 */
#include "framework/params/ParameterChangeListener.h"
#include "framework/params/ParameterProperty.h"
#include "framework/params/ParameterPropertySetup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace Zentil;

namespace {

struct RecordingListener : ParameterChangeListener {
    RecordingListener(std::vector<std::string>* log, std::string name) : log(log), name(std::move(name)) {}
    void parameterChanged(ParameterProperty*) override { log->push_back(name); }
    std::vector<std::string>* log;
    std::string name;
};

// The init argument fills both the initial and the default value; the row is automatable, with
// parameter number 7.
ParameterPropertySetup row(float lo, float hi, float curve, int unit, float init = 0.0f)
{
    return ParameterPropertySetup{"#FX#kPad%iFX%i_Test", "Test", "Tst", lo, hi, init, init, true, curve, unit, 7};
}

} // namespace

TEST(ParameterProperty, CurveRoundTripsOverAGridOfCurveFactors)
{
    // Curve factors on both sides of zero, from -0.99 up to 100.
    const float curves[] = {-0.99f, -0.9f, -0.5f, -0.1f, 0.0f, 0.1f, 0.5f, 2.0f, 20.0f, 100.0f};
    for (float k : curves) {
        ParameterProperty p;
        const auto r = row(-50.0f, 150.0f, k, kUnitNumber);
        p.setup(&r);
        for (int i = 0; i <= 20; ++i) {
            const float x = i / 20.0f;
            p.setValue_Normalized(x);
            // Set and read back within 2e-4, and normalize(denormalize(x)) returns x as well.
            EXPECT_NEAR(p.getNormalized(), x, 2e-4) << "curve " << k << " x " << x;
            EXPECT_NEAR(p.normalize(p.denormalize(x)), x, 2e-4);
            EXPECT_GE(p.getCurrentValue(), -50.0f);
            EXPECT_LE(p.getCurrentValue(), 150.0f);
        }
        // The ends map exactly to min and max, whatever the curve.
        p.setValue_Normalized(0.0f);
        EXPECT_FLOAT_EQ(p.getCurrentValue(), -50.0f);
        p.setValue_Normalized(1.0f);
        EXPECT_FLOAT_EQ(p.getCurrentValue(), 150.0f);
    }
}

TEST(ParameterProperty, CurveBendsAsSpecifiedForKnownPoints)
{
    ParameterProperty p;
    auto r = row(0.0f, 100.0f, -0.5f, kUnitNumber);
    p.setup(&r);
    p.setValue_Normalized(0.5f);
    // Curve -0.5 bends the midpoint on 0..100 up to 60, and normalize(60) gives 0.5 back.
    EXPECT_NEAR(p.getCurrentValue(), 60.0f, 1e-4);
    EXPECT_NEAR(p.normalize(60.0), 0.5, 1e-6);

    r = row(0.0f, 1.0f, 0.0f, kUnitNumber);
    p.setup(&r);
    // Curve 0 is linear: 0.25 of 0..1 is 0.25.
    p.setValue_Normalized(0.25f);
    EXPECT_FLOAT_EQ(p.getCurrentValue(), 0.25f);
    EXPECT_NEAR(p.getNormalized(), 0.25, 1e-7);
    // Out of 0..1 is clamped.
    p.setValue_Normalized(7.0f);
    EXPECT_FLOAT_EQ(p.getCurrentValue(), 1.0f);
}

TEST(ParameterProperty, ClampCasesIncludingReversedRanges)
{
    struct Case {
        float lo, hi, in, out;
    };
    const Case cases[] = {
        {0, 1, 2, 1}, {0, 1, -1, 0}, {0, 1, 0.5f, 0.5f},
        {1, 0, 2, 1}, {1, 0, -1, 0}, {1, 0, 0.3f, 0.3f},
        {-10, -20, 0, -10}, {-10, -20, -30, -20},
    };
    for (const Case& c : cases) {
        ParameterProperty p;
        // Starts at lo, so the initial value is inside the range.
        auto r = row(c.lo, c.hi, 0, kUnitNumber, c.lo);
        p.setup(&r);
        p.setValue(c.in);
        EXPECT_FLOAT_EQ(p.getCurrentValue(), c.out) << c.lo << ".." << c.hi << " <- " << c.in;
    }
}

TEST(ParameterProperty, NonFiniteValuesAreRefusedAndTheOldValueKept)
{
    ParameterProperty p;
    auto r = row(0, 10, 0, kUnitNumber, 3);
    p.setup(&r);
    std::vector<std::string> log;
    RecordingListener l(&log, "L");
    p.AddListener(&l, false);
    // NaN and both infinities go through every setter; the value, default, range and curve must
    // all stay put, with no notification.
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    for (float v : bad) {
        p.setValue(v);
        p.setValue_Normalized(v);
        p.setNormalized(static_cast<double>(v));
        p.setDefaultValue(v);
        p.setCurve(v);
        p.setMin(v);
        p.setMax(v);
    }
    EXPECT_FLOAT_EQ(p.getCurrentValue(), 3.0f);
    EXPECT_FLOAT_EQ(p.getDefaultValue(), 3.0f);
    EXPECT_FLOAT_EQ(p.getMin(), 0.0f);
    EXPECT_FLOAT_EQ(p.getMax(), 10.0f);
    EXPECT_FLOAT_EQ(p.getCurve(), 0.0f);
    EXPECT_TRUE(log.empty());
    p.ForgetListener(&l);
}

TEST(ParameterProperty, ListenersAreCalledLastAddedFirstAndOriginIsSkipped)
{
    ParameterProperty p;
    std::vector<std::string> log;
    RecordingListener l1(&log, "L1"), l2(&log, "L2"), l3(&log, "L3");
    p.AddListener(&l1, false);
    p.AddListener(&l2, false);
    p.AddListener(&l3, false);
    p.setValue(0.5f);
    // Called last added first.
    EXPECT_EQ(log, (std::vector<std::string>{"L3", "L2", "L1"}));

    log.clear();
    // The origin listener l2 is skipped, and setting the same value still notifies the rest.
    p.setValue(&l2, 0.5f); // same value: still notifies
    EXPECT_EQ(log, (std::vector<std::string>{"L3", "L1"}));

    log.clear();
    // With true, the listener is called once right away; it is already listed, so the next
    // setValue makes 3 calls, not 4.
    p.AddListener(&l2, true); // already listed: called once, not listed twice
    EXPECT_EQ(log, (std::vector<std::string>{"L2"}));
    log.clear();
    p.setValue(0.1f);
    EXPECT_EQ(log.size(), 3u);

    log.clear();
    p.ForgetListener(&l3);
    // While disabled nothing is called; once re-enabled, the same value 0.2 still notifies.
    p.setNotificationsEnabled(false);
    p.setValue(0.2f);
    EXPECT_TRUE(log.empty());
    p.setNotificationsEnabled(true);
    p.setValue(0.2f);
    EXPECT_EQ(log, (std::vector<std::string>{"L2", "L1"}));
    p.ForgetListener(&l1);
    p.ForgetListener(&l2);
    EXPECT_EQ(p.getListenerCount(), 0);
}

TEST(ParameterProperty, ManyListenersSurviveGrowthAndRemovalInOrder)
{
    ParameterProperty p;
    std::vector<std::string> log;
    std::vector<std::unique_ptr<RecordingListener>> ls;
    for (int i = 0; i < 40; ++i)
        ls.push_back(std::make_unique<RecordingListener>(&log, std::to_string(i)));
    for (auto& l : ls)
        p.AddListener(l.get(), false);
    // Removing the even ones and adding them back makes them the newest, so they are called first,
    // 38 down to 0, then the odd ones from 39 down to 1.
    for (int i = 0; i < 40; i += 2)
        p.ForgetListener(ls[static_cast<size_t>(i)].get());
    for (int i = 0; i < 40; i += 2)
        p.AddListener(ls[static_cast<size_t>(i)].get(), false);
    p.setValue(1.0f);
    std::vector<std::string> expected;
    for (int i = 38; i >= 0; i -= 2)
        expected.push_back(std::to_string(i));
    for (int i = 39; i >= 1; i -= 2)
        expected.push_back(std::to_string(i));
    EXPECT_EQ(log, expected);
}

TEST(ParameterProperty, SetMinAndSetMaxMoveTheValueAndNotify)
{
    ParameterProperty p;
    auto r = row(0, 1, 0, kUnitNumber, 0.2f);
    p.setup(&r);
    std::vector<std::string> log;
    RecordingListener l(&log, "L");
    p.AddListener(&l, false);
    // Moving min to where it already is changes nothing and makes no call.
    p.setMin(0.0f);
    EXPECT_TRUE(log.empty());
    // The value 0.2 is pushed up to the new min 0.5, with one notification.
    p.setMin(0.5f);
    EXPECT_FLOAT_EQ(p.getCurrentValue(), 0.5f);
    EXPECT_EQ(log.size(), 1u);
    p.setMax(0.4f); // reversed range [0.4, 0.5]: 0.5 still inside
    EXPECT_FLOAT_EQ(p.getCurrentValue(), 0.5f);
    EXPECT_EQ(log.size(), 1u);
    p.ForgetListener(&l);
}

TEST(ParameterProperty, IntegerAndBoolViews)
{
    struct Case {
        float v;
        int asInt;
        bool asBool;
    };
    // 2.5 gives 2 and 0.5 gives 0, so halves do not round up in the int view; the bool view is
    // true from 0.5 upward and false for negatives.
    const Case cases[] = {{2.99f, 3, true}, {-2.99f, -3, false}, {2.5f, 2, true}, {0.49f, 0, false}, {0.5f, 0, true}};
    for (const Case& c : cases) {
        ParameterProperty p;
        auto r = row(-10, 10, 0, kUnitNumber);
        p.setup(&r);
        p.setValue(c.v);
        EXPECT_EQ(p.getCurrentValue_asINT(), c.asInt) << c.v;
        EXPECT_EQ(p.getCurrentValue_asBOOL(), c.asBool) << c.v;
    }
}

TEST(ParameterProperty, ModifiedValueReachesTheRangeEnds)
{
    ParameterProperty p;
    auto r = row(10, 20, 0, kUnitNumber, 15);
    p.setup(&r);
    // The modifier spans -1..1: +1 reaches max 20, -1 reaches min 10 and 0 leaves 15.
    EXPECT_FLOAT_EQ(p.getCurrentValueModified(1.0f), 20.0f);
    EXPECT_FLOAT_EQ(p.getCurrentValueModified(-1.0f), 10.0f);
    EXPECT_FLOAT_EQ(p.getCurrentValueModified(0.0f), 15.0f);
}

TEST(ParameterProperty, SetupAndAssignmentCopyIdentityButNotListenersOrAutomationIndex)
{
    // Initial 5 lies outside -1..1 and is clamped to 1; the default 0.25 is kept as given.
    ParameterPropertySetup r{"#FX#kPad%iFX%i_Gain", "Gain", "Gn", -1.0f, 1.0f, 5.0f, 0.25f, false, 0.3f, kUnitGainDecibels, 42};
    ParameterProperty a;
    a.setup(&r);
    EXPECT_STREQ(a.getID(), "#FX#kPad%iFX%i_Gain");
    EXPECT_FLOAT_EQ(a.getCurrentValue(), 1.0f); // initial value clamped
    EXPECT_FLOAT_EQ(a.getDefaultValue(), 0.25f);
    EXPECT_STREQ(a.getUnitName(), "dB");
    EXPECT_FALSE(a.isAutomateable());
    EXPECT_EQ(a.getParameterNumber(), 42);

    ParameterProperty b;
    std::vector<std::string> log;
    RecordingListener l(&log, "B");
    b.AddListener(&l, false);
    b.setAutomationIndex(9);
    // Names, curve and value are copied, but b keeps its own listener and automation index 9, and
    // a gains no listener.
    b = a;
    EXPECT_STREQ(b.getParamLongName(), "Gain");
    EXPECT_STREQ(b.getParamShortName(), "Gn");
    EXPECT_FLOAT_EQ(b.getCurve(), 0.3f);
    EXPECT_FLOAT_EQ(b.getCurrentValue(), 1.0f);
    EXPECT_EQ(b.getAutomationIndex(), 9);
    EXPECT_EQ(log.size(), 1u); // the value set by assignment notified b's own listener
    EXPECT_EQ(a.getListenerCount(), 0);
    b.ForgetListener(&l);
}

TEST(ParameterProperty, UnitTextFollowsTheUnitType)
{
    // Expected unit text for each of the 16 unit types, indexed by type.
    const char* expected[] = {"ms", "%", "%", "dB", "dB", "Hz", "", "", "", "", "", "", "", "", "", ""};
    for (int t = 0; t < 16; ++t) {
        ParameterProperty p;
        p.setUnitType(static_cast<ParameterUnitType>(t));
        EXPECT_STREQ(p.getUnitName(), expected[t]) << t;
    }
    ParameterProperty fresh;
    // A fresh parameter shows "%" as percent of range.
    EXPECT_STREQ(fresh.getUnitName(), "%");
    EXPECT_EQ(fresh.getUnitType(), kUnitPercentOfRange);
}

TEST(ParameterProperty, ListenersMayEditTheListFromInsideANotification)
{
    struct SelfRemoving : ParameterChangeListener {
        void parameterChanged(ParameterProperty* p) override
        {
            ++calls;
            // Removes itself and then adds the 20 extras, all during a single notification.
            p->ForgetListener(this);
            // Growing the list from inside a notification must not free the array being walked.
            for (auto& l : extra)
                p->AddListener(l.get(), false);
        }
        int calls = 0;
        std::vector<std::unique_ptr<RecordingListener>> extra;
    };
    std::vector<std::string> log;
    ParameterProperty p;
    SelfRemoving s;
    for (int i = 0; i < 20; ++i)
        s.extra.push_back(std::make_unique<RecordingListener>(&log, "x"));
    RecordingListener first(&log, "first");
    p.AddListener(&first, false);
    p.AddListener(&s, false);
    p.setValue(0.5f);
    EXPECT_EQ(s.calls, 1);
    p.setValue(0.6f);
    // Not called again after removing itself; the 21 left are first plus the 20 extras.
    EXPECT_EQ(s.calls, 1);
    EXPECT_EQ(p.getListenerCount(), 21);
    for (auto& l : s.extra)
        p.ForgetListener(l.get());
    p.ForgetListener(&first);
}

TEST(ParameterProperty, NamesCopyOutWithTheirTerminatorOnly)
{
    ParameterProperty p;
    p.setParamLongName(std::string(200, 'L').c_str());
    p.setParamShortName("Short");
    p.setUnitType(kUnitHertz);
    // Each buffer is exactly the text plus its terminator: 127 of the 200 characters come out for
    // the 128-byte buffer, "Short" fills 6 bytes and "Hz" fills 3.
    std::unique_ptr<char[]> longName(new char[128]);
    p.getParamLongName(longName.get());
    EXPECT_EQ(std::string(longName.get()), std::string(127, 'L'));
    std::unique_ptr<char[]> shortName(new char[6]);
    p.getParamShortName(shortName.get());
    EXPECT_STREQ(shortName.get(), "Short");
    std::unique_ptr<char[]> unit(new char[3]);
    p.getUnitName(unit.get());
    EXPECT_STREQ(unit.get(), "Hz");
}
