// SPDX-License-Identifier: MIT
// Open requests: the bounded path message, the per-user socket folder, and a running instance
// taking the paths of a later one (the sender runs on a thread of its own, as a second process
// would, while the listener's event loop turns).

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <atomic>
#include <cstring>
#include <thread>

#include "platform/application/open_request_codec.h"
#include "platform/application/open_requests.h"

namespace gm::platform {
namespace {

using Paths = std::vector<std::string>;

// One row of the encoding table. `encodes` says whether a message may come out at all; where it
// does, the test also decodes that message and expects the same paths back. `name` becomes the
// suffix of the generated test's name, so it must be unique and hold only letters, digits and
// underscores.
struct EncodeCase {
    const char* name;
    Paths paths;
    bool encodes;
};

class OpenRequestEncoding : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(OpenRequestEncoding, TakesOnlyBoundedAbsolutePaths) {
    const auto& c = GetParam();
    const auto message = encodeOpenRequest(c.paths);
    ASSERT_EQ(message.has_value(), c.encodes);
    // A refused list has no message to decode; the assertion above has already checked that the
    // refusal was expected.
    if (!message) return;
    const auto decoded = decodeOpenRequest(*message);
    EXPECT_EQ(decoded.status, OpenRequestStatus::complete);
    EXPECT_EQ(decoded.paths, c.paths);
}

// Each limit is tried from both sides: "/" plus kMaxOpenRequestPathLength - 1 letters is exactly
// the longest path, one letter more is refused, and the path count is probed the same way. An
// empty list is valid, and a path need not be UTF-8. The "nul" row passes its length of 4 because
// a plain literal would stop at "/a", which is a valid path.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpenRequestEncoding,
    ::testing::Values(
        EncodeCase{"none", {}, true},
        EncodeCase{"two", {"/home/u/a b.jpg", "/home/u/\xff\xfe folder"}, true},
        EncodeCase{"relative", {"a.jpg"}, false}, EncodeCase{"empty", {""}, false},
        EncodeCase{"nul", {std::string("/a\0b", 4)}, false},
        EncodeCase{"longest", {"/" + std::string(kMaxOpenRequestPathLength - 1, 'x')}, true},
        EncodeCase{"too_long", {"/" + std::string(kMaxOpenRequestPathLength, 'x')}, false},
        EncodeCase{"most", Paths(kMaxOpenRequestPaths, "/p"), true},
        EncodeCase{"too_many", Paths(kMaxOpenRequestPaths + 1, "/p"), false}),
    [](const auto& param) { return std::string(param.param.name); });

// Writes the four-byte count and length fields by hand, so the decoding cases don't depend on the
// encoder: 2 becomes 00 00 00 02.
std::string bigEndian(std::uint32_t value) {
    std::string out;
    // The shift is signed so that the loop can end at -8; an unsigned one would wrap round and
    // never go below zero.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char((value >> shift) & 0xff));
    return out;
}

struct DecodeCase {
    const char* name;
    std::string bytes;
    OpenRequestStatus status;
};

class OpenRequestDecoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(OpenRequestDecoding, TellsPrefixesFromBadMessages) {
    EXPECT_EQ(decodeOpenRequest(GetParam().bytes).status, GetParam().status);
}

// A message is a count, then a length and the bytes of each path. Input that more bytes could
// still complete is incomplete, while input that nothing can mend is invalid at once: a count over
// the limit fails before any path has arrived, and "/ab" under a length of 2 leaves one byte too
// many.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpenRequestDecoding,
    ::testing::Values(
        DecodeCase{"nothing_yet", "", OpenRequestStatus::incomplete},
        DecodeCase{"count_only", bigEndian(1), OpenRequestStatus::incomplete},
        DecodeCase{"half_a_path", bigEndian(1) + bigEndian(4) + "/a",
                   OpenRequestStatus::incomplete},
        DecodeCase{"whole", bigEndian(1) + bigEndian(2) + "/a", OpenRequestStatus::complete},
        DecodeCase{"bytes_after_the_end", bigEndian(1) + bigEndian(2) + "/ab",
                   OpenRequestStatus::invalid},
        DecodeCase{"too_many", bigEndian(kMaxOpenRequestPaths + 1), OpenRequestStatus::invalid},
        DecodeCase{"huge_count", bigEndian(0xffffffff), OpenRequestStatus::invalid},
        DecodeCase{"part_with_more_to_come",
                   bigEndian(kOpenRequestMoreFlag | 1) + bigEndian(2) + "/a",
                   OpenRequestStatus::complete},
        DecodeCase{"empty_part_with_more_to_come", bigEndian(kOpenRequestMoreFlag),
                   OpenRequestStatus::invalid},
        DecodeCase{"zero_length", bigEndian(1) + bigEndian(0), OpenRequestStatus::invalid},
        DecodeCase{"too_long", bigEndian(1) + bigEndian(kMaxOpenRequestPathLength + 1),
                   OpenRequestStatus::invalid},
        DecodeCase{"relative", bigEndian(1) + bigEndian(2) + "ab", OpenRequestStatus::invalid},
        // A command line is just a malformed path list.
        DecodeCase{"text_command", "quit\n", OpenRequestStatus::invalid}),
    [](const auto& param) { return std::string(param.param.name); });

// Turns the event loop until `done` holds or five seconds pass.
template <typename Done>
bool spinUntil(Done done) {
    // The deadline turns a condition that never comes true into a failed test instead of a hang.
    QDeadlineTimer deadline(5000);
    while (!done() && !deadline.hasExpired()) {
        // This handles pending events but doesn't wait for new ones, so a condition set by another
        // thread is noticed on the next turn.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // Asked once more, so that a condition met during the last turn still counts after the
    // deadline has passed.
    return done();
}

class OpenRequestChannel : public ::testing::Test {
  protected:
    // Declared before `socket`, whose initializer reads its path. Each test gets a folder of its
    // own, so no socket file is left over from another test.
    QTemporaryDir dir;
    std::string socket = dir.path().toStdString() + "/open-request";

    // Sends from another thread, as a later launch would, while this one listens.
    bool sendFromAnotherLaunch(const Paths& paths) {
        // -1 while the send is running, then 0 for failure or 1 for success. Atomic because the
        // sender thread writes it while this one polls it.
        std::atomic<int> result{-1};
        std::thread sender([&] { result = sendOpenRequest(socket, paths) ? 1 : 0; });
        spinUntil([&] { return result >= 0; });
        // The thread holds references to `result` and `paths`, so it must end before this function
        // returns, even when the wait above timed out.
        sender.join();
        return result == 1;
    }
};

TEST_F(OpenRequestChannel, RunningInstanceTakesTheLaterLaunchsPaths) {
    std::vector<Paths> received;
    OpenRequestServer server(socket, [&](Paths paths) { received.push_back(std::move(paths)); });
    ASSERT_TRUE(server.listen());
    EXPECT_TRUE(sendFromAnotherLaunch({"/home/u/folder", "/home/u/b.jpg"}));
    EXPECT_TRUE(sendFromAnotherLaunch({}));
    // Waits for the callbacks themselves rather than taking the sender's success as proof that
    // they have run.
    ASSERT_TRUE(spinUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received[0], (Paths{"/home/u/folder", "/home/u/b.jpg"}));
    EXPECT_TRUE(received[1].empty());
    struct stat info {};
    ASSERT_EQ(::stat(socket.c_str(), &info), 0);
    // 077 picks out the permissions of group and others: mode 0600 leaves 0, while 0644 would
    // leave 044.
    EXPECT_EQ(info.st_mode & 077, 0u);
}

// A list longer than one message arrives whole, in its order, as one request.
TEST_F(OpenRequestChannel, ALongListArrivesAsOneRequest) {
    std::vector<Paths> received;
    OpenRequestServer server(socket, [&](Paths paths) { received.push_back(std::move(paths)); });
    ASSERT_TRUE(server.listen());
    Paths many;
    // Two full messages and three paths over, so the list needs at least three parts; a single
    // callback then shows that they were joined.
    for (std::size_t i = 0; i < 2 * kMaxOpenRequestPaths + 3; ++i) {
        many.push_back("/home/u/" + std::to_string(i) + ".jpg");
    }
    EXPECT_TRUE(sendFromAnotherLaunch(many));
    ASSERT_TRUE(spinUntil([&] { return !received.empty(); }));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], many);
}

TEST_F(OpenRequestChannel, NothingListeningFailsAtOnce) {
    EXPECT_FALSE(sendOpenRequest(socket, {"/a.jpg"}));
}

TEST_F(OpenRequestChannel, OnlyOneInstanceListensAndAStaleSocketIsTakenOver) {
    {
        OpenRequestServer first(socket, nullptr);
        ASSERT_TRUE(first.listen());
        OpenRequestServer second(socket, nullptr);
        EXPECT_FALSE(second.listen());
    }
    // A socket file nobody answers on, as a crashed instance leaves it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, socket.c_str());
    // Binding creates the socket file and closing the descriptor doesn't remove it. As listen()
    // was never called, nothing can answer there.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    OpenRequestServer third(socket, nullptr);
    EXPECT_TRUE(third.listen());
}

TEST_F(OpenRequestChannel, MalformedMessageIsDroppedUnanswered) {
    int calls = 0;
    OpenRequestServer server(socket, [&](Paths) { ++calls; });
    ASSERT_TRUE(server.listen());
    // -2 means no result yet, since recv itself can give -1 for an error or 0 for a closed
    // connection.
    std::atomic<int> answer{-2};
    std::thread sender([&] {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, socket.c_str());
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        // Complete by its lengths but not an absolute path, so the server can't take it for a
        // message still on its way.
        const std::string bad = bigEndian(1) + bigEndian(2) + "ab";
        ::send(fd, bad.data(), bad.size(), MSG_NOSIGNAL);
        char byte = 0;
        answer = int(::recv(fd, &byte, 1, 0));  // 0: closed without an answer
        ::close(fd);
    });
    // The sender blocks in recv until the server closes the connection, which needs this thread's
    // event loop to turn.
    spinUntil([&] { return answer != -2; });
    sender.join();
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(calls, 0);
}

TEST(OpenRequestSocket, FolderIsMadePrivateAndAnOpenOneIsRefused) {
    QTemporaryDir runtime;
    // The environment belongs to the whole process, so the old value is put back at the end for
    // later tests.
    const auto saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    const auto path = defaultOpenRequestSocket();
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(*path, runtime.path().toStdString() + "/glintmosaic/open-request");
    struct stat info {};
    ASSERT_EQ(::stat((runtime.path() + "/glintmosaic").toUtf8().constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ::chmod((runtime.path() + "/glintmosaic").toUtf8().constData(), 0755);
    // A folder that group and others can enter is refused, not tightened back to 0700.
    EXPECT_FALSE(defaultOpenRequestSocket().has_value());
    if (saved.isEmpty()) {
        qunsetenv("XDG_RUNTIME_DIR");
    } else {
        qputenv("XDG_RUNTIME_DIR", saved);
    }
}

}  // namespace
}  // namespace gm::platform
