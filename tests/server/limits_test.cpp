// The limits that are command-line settings: the largest text and the read time-out.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/server/store_fixture.h"

namespace fp::store::test {
namespace {

class Limits : public StoreTest {};

TEST_P(Limits, TheLargestTextIsASetting) {
  StoreOptions o = testOptions();
  o.maxTextBytes = 10;
  RunningStore store(db_.dbOption(), o);
  auto c = store.client();
  EXPECT_EQ(saveText(c, "0123456789")->status, 200);
  auto res = saveText(c, "0123456789A");
  EXPECT_EQ(res->status, 413);
  EXPECT_NE(res->body.find("more than 10"), std::string::npos) << res->body;
  // Far beyond it the request is cut off before its body is read.
  EXPECT_EQ(saveText(c, std::string(200000, 'z'))->status, 413);
  EXPECT_EQ(loadText(c)->body, "0123456789");
}

TEST_P(Limits, AStalledUploadIsDroppedAfterTheReadTimeoutAndSavesNothing) {
  StoreOptions o = testOptions();
  o.readTimeoutSeconds = 0.2;
  RunningStore store(db_.dbOption(), o);
  auto c = store.client();
  ASSERT_EQ(saveText(c, "before")->status, 200);

  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(store.port()));
  ASSERT_EQ(connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  // A guard against hanging here for ever if the server never gives up.
  timeval guard{10, 0};
  setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof guard);
  const std::string head =
      "POST /save.php HTTP/1.1\r\nHost: x\r\nContent-Type: multipart/form-data; boundary=b\r\n"
      "Content-Length: 1000\r\n\r\n--b\r\nContent-Disposition: form-data; name=\"curScoreKey\"\r\n\r\nhalf";
  ASSERT_EQ(send(s, head.data(), head.size(), 0), static_cast<ssize_t>(head.size()));
  char buf[512];
  ssize_t n = 0;
  std::string answer;
  while ((n = recv(s, buf, sizeof buf, 0)) > 0) answer.append(buf, static_cast<size_t>(n));
  // The server closed the connection (n == 0) rather than the guard running out (n < 0).
  EXPECT_EQ(n, 0) << answer;
  close(s);
  EXPECT_EQ(loadText(c)->body, "before");
  EXPECT_EQ(loadText(c, "?version=2")->status, 404);
}

INSTANTIATE_TEST_SUITE_P(Backends, Limits, allBackends(), backendName);

}  // namespace
}  // namespace fp::store::test
