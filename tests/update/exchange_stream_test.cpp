// Every reply case through an in-memory stream, in every way it can arrive: read one byte at a
// time, split in two at every byte, and failed at every read and write in turn. Each run ends
// in the case's outcome or failure, or, once a step has failed, in the reset's message.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "exchange.h"
#include "reply_cases.h"
#include "scripted_stream.h"

namespace tolvex::update {
namespace {

using namespace cases;
namespace test = boost::beast::test;

const std::string kResetMessage = "Socket Error # 10054\r\nConnection reset by peer.";
constexpr std::string_view kRequest = "GET / HTTP/1.1\r\nHost: svc.example\r\n\r\n";

// Replies up to this size are read a byte at a time, split at every byte, and failed at every
// read and write of a run in short reads. The limits' cases, of a megabyte and more, would take
// minutes so: they are split at their first and last bytes and around the header's limit, and
// failed at their first and last operations, the middle ones being alike.
constexpr std::size_t kEveryByteUpTo = 4096;
constexpr std::size_t kEnds = 4;
constexpr std::size_t kFailureReads = 32;

// How one run ended: the outcome, or the failure's message.
using Result = std::variant<UpdateOutcome, std::string>;

struct Run {
    Result result;
    std::size_t operations = 0;
    bool leftOpen = false;  // the connection is still open after a failure
};

Run Exchange(std::string_view reply, Ending ending, const TimeStampFormat& format,
             ScriptedStream::Reads reads, std::size_t failAt) {
    BasicConnection<ScriptedStream> connection;
    test::fail_count failures(failAt, boost::asio::error::connection_reset);
    Run run;
    connection.Emplace(failures, run.operations, reply, ending, reads);
    try {
        Reply read = SendAndRead(connection, kRequest, Deadline::max(), [](std::string_view) {});
        run.result = OutcomeOfReply(std::move(read), FixedTime, format);
    } catch (const ExchangeFailure& failure) {
        run.result = failure.Message();
        run.leftOpen = connection.IsOpen();
    }
    return run;
}

std::string Describe(const Result& result) {
    if (const auto* message = std::get_if<std::string>(&result)) return "failure: " + *message;
    const auto& outcome = std::get<UpdateOutcome>(result);
    return "outcome: " + outcome.Text + " | " + outcome.ReplyText.value_or("(none)");
}

bool Same(const Result& a, const Result& b) {
    if (a.index() != b.index()) return false;
    if (const auto* message = std::get_if<std::string>(&a)) return *message == std::get<1>(b);
    const auto& x = std::get<UpdateOutcome>(a);
    const auto& y = std::get<UpdateOutcome>(b);
    return x.Kind == y.Kind && x.Text == y.Text && x.ReplyText == y.ReplyText;
}

// The ways of cutting a reply of this size into reads.
std::vector<ScriptedStream::Reads> ReadPlans(std::size_t size) {
    std::vector<ScriptedStream::Reads> plans;
    auto split = [&](std::size_t at) {
        if (at <= size) plans.push_back({at, ScriptedStream::kWhole});
    };
    if (size <= kEveryByteUpTo) {
        plans.push_back({ScriptedStream::kWhole, 1});
        for (std::size_t at = 0; at <= size; ++at) split(at);
        return plans;
    }
    for (std::size_t at = 0; at < kEnds; ++at) split(at);
    for (std::size_t at = size - kEnds; at <= size; ++at) split(at);
    for (std::size_t at = kOneMiB - 1; at <= kOneMiB + 1; ++at) split(at);
    return plans;
}

// Runs the reply every way and checks each run against expected, the result of the whole
// reply read at once.
void RunEveryWay(std::string_view reply, Ending ending, const TimeStampFormat& format,
                 const Result& expected) {
    for (const ScriptedStream::Reads& reads : ReadPlans(reply.size())) {
        const Run run = Exchange(reply, ending, format, reads, ScriptedStream::kWhole);
        ASSERT_TRUE(Same(run.result, expected)) << "split at " << reads.splitAt << ", reads of "
                                                << reads.readSize << ": " << Describe(run.result);
    }
    // Failing each of n reads takes n runs of up to n reads, so a small reply is read in about
    // kFailureReads parts for this (a byte each up to that length), which still puts a failure
    // in every part of it: the status line, the fields, the body and its end.
    const std::size_t readSize = reply.size() <= kEveryByteUpTo
                                     ? std::max<std::size_t>(1, reply.size() / kFailureReads)
                                     : ScriptedStream::kWhole;
    const ScriptedStream::Reads reads{ScriptedStream::kWhole, readSize};
    const Run whole = Exchange(reply, ending, format, reads, ScriptedStream::kWhole);
    ASSERT_TRUE(Same(whole.result, expected))
        << "reads of " << readSize << ": " << Describe(whole.result);
    const std::size_t operations = whole.operations;
    for (std::size_t failAt = 0; failAt < operations; ++failAt) {
        const bool middle = failAt >= kEnds && failAt + kEnds < operations;
        if (reply.size() > kEveryByteUpTo && middle) failAt = operations - kEnds;
        const Run run = Exchange(reply, ending, format, reads, failAt);
        const bool failedThere = Same(run.result, Result(kResetMessage));
        ASSERT_TRUE(failedThere || Same(run.result, expected))
            << "failed at operation " << failAt << ": " << Describe(run.result);
        if (std::holds_alternative<std::string>(run.result)) {
            ASSERT_FALSE(run.leftOpen) << "failed at operation " << failAt;
        }
    }
}

class ReplyStreamTest : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(ReplyStreamTest, GivesTheOutcomeEveryWay) {
    const ReplyCase& c = GetParam();
    RunEveryWay(c.reply, Ending::Close, c.format,
                UpdateOutcome{c.kind, c.text, std::optional<std::string>(c.replyText)});
}

INSTANTIATE_TEST_SUITE_P(Framings, ReplyStreamTest, ::testing::ValuesIn(ReplyCases()), kCaseName);

class FailureStreamTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FailureStreamTest, FailsWithTheMessageEveryWay) {
    const FailureCase& c = GetParam();
    RunEveryWay(c.reply, c.ending, TimeStampFormat{}, c.message);
}

INSTANTIATE_TEST_SUITE_P(Replies, FailureStreamTest, ::testing::ValuesIn(FailureCases()),
                         kCaseName);

}  // namespace
}  // namespace tolvex::update
