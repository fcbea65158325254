#include "model/UndoHistory.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace corvane
{
namespace
{

// The "project": the tokens of the actions that are in effect, in order.
struct TokenModel
{
    std::vector<int> tokens;
    std::vector<std::pair<int, bool>> focusCalls;  // token, isUndo
    int liveActions = 0;
    bool failNextUndo = false;
    bool failNextPerform = false;
};

class TokenAction : public CorvaneUndoableAction
{
public:
    TokenAction (TokenModel& m, int t, AppMode madeIn = AppMode::lights, bool reportsFocus = true)
        : CorvaneUndoableAction (madeIn), model (m), token (t), focus (reportsFocus)
    {
        ++model.liveActions;
    }

    ~TokenAction() override { --model.liveActions; }

    bool perform() override
    {
        if (std::exchange (model.failNextPerform, false))
            return false;
        model.tokens.push_back (token);
        return true;
    }

    bool undo() override
    {
        if (std::exchange (model.failNextUndo, false))
            return false;
        if (model.tokens.empty() || model.tokens.back() != token)
            return false;
        model.tokens.pop_back();
        return true;
    }

    void getUndoFocus (UndoFocusRequest& request, bool isUndo) const override
    {
        model.focusCalls.emplace_back (token, isUndo);
        if (! focus)
            return;
        CorvaneUndoableAction::getUndoFocus (request, isUndo);
        request.clipIds.push_back (token);
    }

private:
    TokenModel& model;
    int token;
    bool focus;
};

struct UndoHistoryFixture : public ::testing::Test
{
    TokenModel model;
    std::unique_ptr<UndoHistory> history = std::make_unique<UndoHistory>();
    std::vector<UndoFocusRequest> shown;
    int nextToken = 1;

    void SetUp() override
    {
        history->setFocusCallback ([this] (const UndoFocusRequest& r) { shown.push_back (r); });
    }

    bool perform (const juce::String& name, bool reportsFocus = true)
    {
        return history->perform (std::make_unique<TokenAction> (model, nextToken++, AppMode::lights, reportsFocus), name);
    }
};

TEST_F (UndoHistoryFixture, NamedAndJoinedActionsFormOneTransaction)
{
    ASSERT_TRUE (perform ("X"));
    ASSERT_TRUE (perform (""));
    EXPECT_EQ (history->getEditCount(), 1);
    EXPECT_EQ (history->getUndoDescription(), "X");

    ASSERT_TRUE (perform ("Y"));
    EXPECT_EQ (history->getEditCount(), 2);

    ASSERT_TRUE (history->undo());
    EXPECT_EQ (model.tokens, (std::vector<int> { 1, 2 }));
    ASSERT_TRUE (history->undo());
    EXPECT_TRUE (model.tokens.empty());
    EXPECT_EQ (history->getEditCount(), 0);
    EXPECT_FALSE (history->undo());

    ASSERT_TRUE (history->redo());
    EXPECT_EQ (model.tokens, (std::vector<int> { 1, 2 }));
    EXPECT_EQ (history->getRedoDescription(), "Y");

    // Several unnamed performs after beginNewTransaction on the manager form one step too.
    history->getUndoManager().beginNewTransaction ("Z");
    ASSERT_TRUE (perform (""));
    ASSERT_TRUE (perform (""));
    EXPECT_EQ (history->getEditCount(), 2);
    ASSERT_TRUE (history->undo());
    EXPECT_EQ (model.tokens, (std::vector<int> { 1, 2 }));
}

TEST_F (UndoHistoryFixture, FocusIsAskedOnUndoAndRedoOnlyAndShownAfterTheWholeTransaction)
{
    ASSERT_TRUE (perform ("X"));
    ASSERT_TRUE (perform (""));
    EXPECT_TRUE (model.focusCalls.empty());   // a first perform never asks

    ASSERT_TRUE (history->undo());
    EXPECT_EQ (model.focusCalls, (std::vector<std::pair<int, bool>> { { 2, true }, { 1, true } }));
    ASSERT_EQ (shown.size(), 1u);
    EXPECT_EQ (shown[0].mode, AppMode::lights);
    EXPECT_EQ (shown[0].clipIds, (std::vector<std::int64_t> { 2, 1 }));

    model.focusCalls.clear();
    ASSERT_TRUE (history->redo());
    EXPECT_EQ (model.focusCalls, (std::vector<std::pair<int, bool>> { { 1, false }, { 2, false } }));
    ASSERT_EQ (shown.size(), 2u);
    EXPECT_EQ (shown[1].clipIds, (std::vector<std::int64_t> { 1, 2 }));   // nothing left over from the undo

    // An action that leaves the request empty shows nothing.
    ASSERT_TRUE (perform ("Quiet", false));
    ASSERT_TRUE (history->undo());
    EXPECT_EQ (shown.size(), 2u);

    // Nothing to redo after a new perform: no callback, false.
    ASSERT_TRUE (perform ("W"));
    EXPECT_FALSE (history->redo());
    EXPECT_EQ (shown.size(), 2u);

    // showFocus skips empty requests and a missing callback.
    history->showFocus ({});
    EXPECT_EQ (shown.size(), 2u);
    history->setFocusCallback (nullptr);
    UndoFocusRequest r;
    r.revealPath = "/tmp";
    history->showFocus (r);
    ASSERT_TRUE (history->undo());
    EXPECT_EQ (shown.size(), 2u);
}

// One step of a scripted sequence: p = perform a new step, j = perform joining the open
// transaction, 2 = perform a two-action step, u = undo, r = redo, s = save, n = markUnsaved.
struct Sequence
{
    const char* script;
    const char* expectedUnsaved;   // after each step: 'y' or 'n'
};

TEST_F (UndoHistoryFixture, UnsavedStateFollowsTheContent)
{
    const Sequence sequences[] = {
        { "pspur",   "ynyny" },      // perform A, save, perform B: unsaved; undo: saved; redo: unsaved
        { "psupu",   "ynyyy" },      // save, undo A, perform C: stays unsaved after undoing C
        { "psupus",  "ynyyyn" },     // ... until the next save
        { "ps2uu",   "ynyny" },      // a two-action step counts once; undoing past the save is unsaved
        { "ps2uur",  "ynynyn" },
        { "psj",     "yny" },        // joining the saved transaction moves away from the saved state
        { "psju",    "ynyy" },
        { "psjur",   "ynyyy" },
        { "pps",     "yyn" },
        { "ppsuuprr","yynyyyyy" },
        { "sn",      "ny" },         // a change outside the history
        { "snu",     "nyy" },
    };

    for (const auto& seq : sequences)
    {
        SCOPED_TRACE (seq.script);
        history = std::make_unique<UndoHistory>();
        model = {};
        const juce::String script (seq.script);
        const juce::String expected (seq.expectedUnsaved);

        for (int i = 0; i < script.length(); ++i)
        {
            switch (script[i])
            {
                case 'p': perform ("Step"); break;
                case 'j': perform (""); break;
                case '2': perform ("Two"); perform (""); break;
                case 'u': history->undo(); break;
                case 'r': history->redo(); break;
                case 's': history->markSaved(); break;
                case 'n': history->markUnsaved(); break;
                default: FAIL();
            }

            EXPECT_EQ (history->isUnsaved(), expected[i] == 'y') << "after step " << i;
        }
    }
}

// Random performs, joins, undos, redos and saves: the project reads unsaved exactly when its
// content differs from the saved content (each action adds a unique token, so equal content
// means the same state).
TEST_F (UndoHistoryFixture, RandomSequencesNeverReadAChangedProjectAsSaved)
{
    juce::Random random (1234);
    std::vector<int> savedContent;

    for (int i = 0; i < 5000; ++i)
    {
        const int choice = random.nextInt (10);

        if (choice < 3)       perform ("Step");
        else if (choice < 5)  perform ("");
        else if (choice < 7)  history->undo();
        else if (choice < 9)  history->redo();
        else                  { history->markSaved(); savedContent = model.tokens; }

        ASSERT_EQ (history->isUnsaved(), model.tokens != savedContent) << "at step " << i;
    }
}

TEST_F (UndoHistoryFixture, FailuresAreNotRecordedAndNotReportedAsSuccess)
{
    // A failed perform leaves no step and deletes the action.
    model.failNextPerform = true;
    EXPECT_FALSE (perform ("Fails"));
    EXPECT_EQ (model.liveActions, 0);
    EXPECT_EQ (history->getEditCount(), 0);
    EXPECT_FALSE (history->canUndo());

    // A failing undo: the manager clears its history; we report the failure and never read saved.
    ASSERT_TRUE (perform ("A"));
    history->markSaved();
    ASSERT_TRUE (perform ("B"));
    ASSERT_TRUE (perform (""));
    model.failNextUndo = true;          // B's second action fails to undo, so nothing changes
    EXPECT_FALSE (history->undo());
    EXPECT_TRUE (history->isUnsaved());
    EXPECT_FALSE (history->canUndo());
    EXPECT_TRUE (shown.empty());
    EXPECT_EQ (model.liveActions, 0);

    // A perform from inside an undo is refused.
    struct Reentrant : public CorvaneUndoableAction
    {
        Reentrant (UndoHistory& h, TokenModel& m) : CorvaneUndoableAction (AppMode::sample), history (h), model (m) {}
        bool perform() override { return true; }
        bool undo() override
        {
            refused = ! history.perform (std::make_unique<TokenAction> (model, 99), "Inner");
            return true;
        }
        UndoHistory& history;
        TokenModel& model;
        bool refused = false;
    };

    auto owned = std::make_unique<Reentrant> (*history, model);
    auto* reentrant = owned.get();
    ASSERT_TRUE (history->perform (std::move (owned), "Outer"));
    ASSERT_TRUE (history->undo());
    EXPECT_TRUE (reentrant->refused);
    EXPECT_EQ (model.liveActions, 0);
}

TEST (UndoFocusRequest, EmptinessAndWidening)
{
    UndoFocusRequest r;
    EXPECT_TRUE (r.isEmpty());

    r.widenTimeRange (5.0, 3.0);   // negative span counts from its smaller end
    ASSERT_TRUE (r.timeRange.has_value());
    EXPECT_EQ (*r.timeRange, std::make_pair (3.0, 5.0));
    r.widenTimeRange (4.0, 8.0);
    EXPECT_EQ (*r.timeRange, std::make_pair (3.0, 8.0));
    r.widenTimeRange (1.0, 2.0);
    EXPECT_EQ (*r.timeRange, std::make_pair (1.0, 8.0));
    EXPECT_FALSE (r.isEmpty());

    r.reset();
    EXPECT_TRUE (r.isEmpty());
    r.openFolder = "/x";
    EXPECT_FALSE (r.isEmpty());
}

} // namespace
} // namespace corvane
