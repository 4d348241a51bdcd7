// Events from a source in another module to handlers hooked through the
// event receiver: subscription counting, order, and changes while an event
// is being raised.
#include "ServerModule.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

ITestTickerPtr NewTicker() { return NewServed<ITestTickerPtr>(CLSID_TestTicker); }

class Listener : public com::EventReceiver {
public:
    std::string log;
    std::function<void(Listener&)> duringA;  // runs inside handler A

    HRESULT OnTickA(LONG n)
    {
        log += "A" + std::to_string(n);
        if (duringA)
            duringA(*this);
        return S_OK;
    }
    HRESULT OnTickB(LONG n)
    {
        log += "B" + std::to_string(n);
        return S_OK;
    }
    void OnPair(LONG a, LONG b) { log += "P" + std::to_string(a) + std::to_string(b); }
    HRESULT OnObject(IDispatch* object)
    {
        ITestCalcPtr calc(object);  // arguments come as IDispatch and are queried
        log += calc ? "O" + std::to_string(calc->Add(1, 2)) : std::string("O?");
        return S_OK;
    }
    HRESULT OnQuiet()
    {
        log += "Q";
        return S_OK;
    }
    HRESULT Throwing(LONG)
    {
        log += "T";
        throw std::runtime_error("handler failure");
    }
};

// One step of a script: +A/+B hook, -A/-B unhook, * unhook all, F fire.
void RunScript(Listener& listener, ITestTicker* ticker, const std::string& script)
{
    std::istringstream steps(script);
    std::string step;
    while (steps >> step) {
        if (step == "+A")
            listener.Hook(ticker, &ITestEvents::OnTick, &listener, &Listener::OnTickA);
        else if (step == "+B")
            listener.Hook(ticker, &ITestEvents::OnTick, &listener, &Listener::OnTickB);
        else if (step == "-A")
            listener.Unhook(ticker, &ITestEvents::OnTick, &listener, &Listener::OnTickA);
        else if (step == "-B")
            listener.Unhook(ticker, &ITestEvents::OnTick, &listener, &Listener::OnTickB);
        else if (step == "*")
            listener.UnhookAll(ticker);
        else if (step == "F") {
            ticker->Tick(1);
            listener.log += ".";
        }
    }
}

struct SubscriptionRow {
    const char* script;
    const char* calls;  // handler runs, "." closing each fire
    LONG sinks;         // adapters advised on the source afterwards
};

TEST(EventReceiverTest, SubscriptionTable)
{
    const SubscriptionRow rows[] = {
        {"+A F", "A1.", 1},
        {"+A +A F", "A1A1.", 1},                  // each hook counts
        {"+A +A -A F", "A1.", 1},                 // one unhook leaves one run
        {"+A +A -A -A F", ".", 0},                // a second none; the sink goes with the last
        {"+A +A -A -A -A F", ".", 0},             // a third is a no-op
        {"+A +A +B * F", ".", 0},                 // unhook all removes every one
        {"+A +B F", "A1B1.", 1},                  // hook order
        {"+B +A F", "B1A1.", 1},
        {"+A +B +A -A F", "B1A1.", 1},            // the earliest of the same goes first
        {"-A F", ".", 0},
        {"+A * +A F", "A1.", 1},                  // a new sink after unhook all
        {"+A F -A F +A F", "A1..A1.", 1},
        {"+A -B F", "A1.", 1},                    // unhooking what was never hooked
    };
    for (const SubscriptionRow& row : rows) {
        ITestTickerPtr ticker = NewTicker();
        ASSERT_TRUE(ticker);
        Listener listener;
        RunScript(listener, ticker, row.script);
        EXPECT_EQ(listener.log, row.calls) << row.script;
        EXPECT_EQ(ticker->SinkCount(), row.sinks) << row.script;
    }
}

TEST(EventReceiverTest, ResultsSayWhatHappened)
{
    ITestTickerPtr ticker = NewTicker();
    Listener listener;
    EXPECT_EQ(listener.Hook(ticker, &ITestEvents::OnTick, &listener, &Listener::OnTickA), S_OK);
    EXPECT_EQ(listener.Unhook(ticker, &ITestEvents::OnTick, &listener, &Listener::OnTickA), S_OK);
    EXPECT_EQ(listener.Unhook(ticker, &ITestEvents::OnTick, &listener, &Listener::OnTickA), S_FALSE);
    EXPECT_EQ(listener.UnhookAll(ticker), S_FALSE);
    EXPECT_EQ(listener.Hook(nullptr, &ITestEvents::OnTick, &listener, &Listener::OnTickA), E_POINTER);

    // A source without connection points refuses, and nothing is kept.
    ITestCalcPtr calc = NewServed<ITestCalcPtr>(CLSID_TestCalc);
    ASSERT_TRUE(calc);
    EXPECT_EQ(listener.Hook(calc, &ITestEvents::OnTick, &listener, &Listener::OnTickA), E_NOINTERFACE);
    EXPECT_EQ(listener.UnhookAll(calc), S_FALSE);
}

TEST(EventReceiverTest, EventsOfOneInterfaceShareOneSinkPerSource)
{
    ITestTickerPtr first = NewTicker();
    ITestTickerPtr second = NewTicker();
    Listener listener;
    listener.Hook(first, &ITestEvents::OnTick, &listener, &Listener::OnTickA);
    listener.Hook(first, &ITestEvents::OnPair, &listener, &Listener::OnPair);
    listener.Hook(second, &ITestEvents::OnTick, &listener, &Listener::OnTickB);
    EXPECT_EQ(first->SinkCount(), 1);
    EXPECT_EQ(second->SinkCount(), 1);

    first->Tick(1);
    first->Pair(2, 3);
    second->Tick(4);
    EXPECT_EQ(listener.log, "A1P23B4");

    // Hooked through another interface of the same object: the same source.
    IDispatchPtr sameObject(first);
    listener.Unhook(sameObject, &ITestEvents::OnPair, &listener, &Listener::OnPair);
    EXPECT_EQ(first->SinkCount(), 1);
    EXPECT_EQ(listener.UnhookAll(sameObject), S_OK);
    EXPECT_EQ(first->SinkCount(), 0);
    EXPECT_EQ(second->SinkCount(), 1);
    listener.log.clear();
    first->Tick(5);
    second->Tick(6);
    EXPECT_EQ(listener.log, "B6");
}

TEST(EventReceiverTest, ArgumentsArriveAsTheSourceSentThem)
{
    ITestTickerPtr ticker = NewTicker();
    Listener listener;
    listener.Hook(ticker, &ITestEvents::OnObject, &listener, &Listener::OnObject);
    listener.Hook(ticker, &ITestEvents::OnQuiet, &listener, &Listener::OnQuiet);
    ticker->Announce();
    EXPECT_EQ(listener.log, "O3Q");
}

TEST(EventReceiverTest, AHandlerUnhookingItselfEndsTheRaiseCleanly)
{
    ITestTickerPtr ticker = NewTicker();
    Listener listener;
    listener.duringA = [&](Listener& self) {
        self.Unhook(ticker, &ITestEvents::OnTick, &self, &Listener::OnTickA);
    };
    listener.Hook(ticker, &ITestEvents::OnTick, &listener, &Listener::OnTickA);
    ticker->Tick(1);  // the last subscription goes while its sink runs
    ticker->Tick(2);
    EXPECT_EQ(listener.log, "A1");
    EXPECT_EQ(ticker->SinkCount(), 0);

    listener.Hook(ticker, &ITestEvents::OnTick, &listener, &Listener::OnTickA);
    listener.Hook(ticker, &ITestEvents::OnTick, &listener, &Listener::OnTickB);
    ticker->Tick(3);
    ticker->Tick(4);
    EXPECT_EQ(listener.log, "A1A3B3B4");
}

TEST(EventReceiverTest, ChangesDuringARaiseCountFromTheNextHandler)
{
    ITestTickerPtr ticker = NewTicker();
    Listener listener;
    // A removes B before B's turn: B does not run. A adds a second A: that
    // one waits for the next event.
    listener.duringA = [&](Listener& self) {
        self.Unhook(ticker, &ITestEvents::OnTick, &self, &Listener::OnTickB);
        self.Hook(ticker, &ITestEvents::OnTick, &self, &Listener::OnTickA);
        self.duringA = nullptr;
    };
    listener.Hook(ticker, &ITestEvents::OnTick, &listener, &Listener::OnTickA);
    listener.Hook(ticker, &ITestEvents::OnTick, &listener, &Listener::OnTickB);
    ticker->Tick(1);
    EXPECT_EQ(listener.log, "A1");
    ticker->Tick(2);
    EXPECT_EQ(listener.log, "A1A2A2");
}

TEST(EventReceiverTest, QueuedEventsReachOnlyLiveSubscriptions)
{
    ITestTickerPtr ticker = NewTicker();
    Listener listener;
    listener.Hook(ticker, &ITestEvents::OnTick, &listener, &Listener::OnTickA);
    listener.Hook(ticker, &ITestEvents::OnTick, &listener, &Listener::OnTickB);
    ticker->Queue(7);
    listener.Unhook(ticker, &ITestEvents::OnTick, &listener, &Listener::OnTickA);
    ticker->Flush();
    EXPECT_EQ(listener.log, "B7");

    ticker->Queue(8);
    listener.UnhookAll(ticker);
    listener.Hook(ticker, &ITestEvents::OnTick, &listener, &Listener::OnTickA);  // a new subscription
    ticker->Flush();
    EXPECT_EQ(listener.log, "B7A8");
}

TEST(EventReceiverTest, AReceiverGoneUnadvisesAndHearsNothing)
{
    ITestTickerPtr ticker = NewTicker();
    {
        Listener listener;
        listener.Hook(ticker, &ITestEvents::OnTick, &listener, &Listener::OnTickA);
        listener.Hook(ticker, &ITestEvents::OnPair, &listener, &Listener::OnPair);
        EXPECT_EQ(ticker->SinkCount(), 1);
    }
    EXPECT_EQ(ticker->SinkCount(), 0);
    ticker->Tick(1);

    // Destroyed by its own handler in the middle of a raise.
    auto* doomed = new Listener;
    std::string witness;
    Listener other;
    doomed->duringA = [&](Listener& self) {
        witness = self.log;
        delete &self;
    };
    doomed->Hook(ticker, &ITestEvents::OnTick, doomed, &Listener::OnTickA);
    doomed->Hook(ticker, &ITestEvents::OnTick, doomed, &Listener::OnTickB);
    other.Hook(ticker, &ITestEvents::OnTick, &other, &Listener::OnTickB);
    ticker->Tick(2);
    EXPECT_EQ(witness, "A2");
    EXPECT_EQ(other.log, "B2");  // the other receiver's sink still ran
    EXPECT_EQ(ticker->SinkCount(), 1);
}

TEST(EventReceiverTest, AThrowingHandlerStopsAtTheSink)
{
    ITestTickerPtr ticker = NewTicker();
    Listener listener;
    listener.Hook(ticker, &ITestEvents::OnTick, &listener, &Listener::Throwing);
    listener.Hook(ticker, &ITestEvents::OnTick, &listener, &Listener::OnTickB);
    EXPECT_NO_THROW(ticker->Tick(1));
    EXPECT_EQ(listener.log, "TB1");
}

}  // namespace
