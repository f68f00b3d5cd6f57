#include "net/url.h"

#include <gtest/gtest.h>

#include "net/base64.h"
#include "net/download_file_name.h"

TEST(Url, PartsOfDownloadAddresses) {
  auto parts = ParseUrl("https://user:pa%20ss@localhost:8443/x", "");
  ASSERT_TRUE(parts);
  EXPECT_TRUE(parts->Https);
  EXPECT_TRUE(parts->HasUser);
  EXPECT_EQ(parts->User, "user");
  EXPECT_EQ(parts->Password, "pa ss");
  EXPECT_EQ(parts->Host, "localhost");
  EXPECT_EQ(parts->Port, 8443);
  EXPECT_TRUE(parts->HostIsName);
  EXPECT_EQ(parts->Path, "/x");

  // User information ends at the last "@"; "+" stays without a "%".
  parts = ParseUrl("http://a@b:c+d@10.0.0.1/dir/f.xml?q=1", "");
  ASSERT_TRUE(parts);
  EXPECT_FALSE(parts->Https);
  EXPECT_EQ(parts->User, "a@b");
  EXPECT_EQ(parts->Password, "c+d");
  EXPECT_EQ(parts->Host, "10.0.0.1");
  EXPECT_FALSE(parts->HostIsName);
  EXPECT_EQ(parts->Port, 80);
  EXPECT_EQ(parts->Path, "/dir/f.xml?q=1");

  parts = ParseUrl("http://[::1]:8080", "");
  ASSERT_TRUE(parts);
  EXPECT_EQ(parts->Host, "::1");
  EXPECT_TRUE(parts->HostIsIpv6);
  EXPECT_FALSE(parts->HostIsName);
  EXPECT_EQ(parts->Port, 8080);
  EXPECT_EQ(parts->Path, "/");
  EXPECT_EQ(HostForUrl(*parts), "[::1]");

  parts = ParseUrl("HTTPS://Host.Example/a", "");
  ASSERT_TRUE(parts);
  EXPECT_TRUE(parts->Https);
  EXPECT_EQ(parts->Port, 443);

  // With a proxy the whole address is the path and TLS is off.
  parts = ParseUrl("https://host/a", "proxy:3128");
  ASSERT_TRUE(parts);
  EXPECT_FALSE(parts->Https);
  EXPECT_EQ(parts->Host, "proxy");
  EXPECT_EQ(parts->Port, 3128);
  EXPECT_EQ(parts->Path, "https://host/a");
}

TEST(Url, UnusableAddressesAreRefused) {
  EXPECT_FALSE(ParseUrl("http://host/a b", ""));
  EXPECT_FALSE(ParseUrl(std::string("http://host/a\0b", 15), ""));
  EXPECT_FALSE(ParseUrl("http://host/a\r\nX-Injected: 1", ""));
  EXPECT_FALSE(ParseUrl("http://ho%0d%0ast/a", ""));  // decoded into the Host header
  EXPECT_FALSE(ParseUrl("http://host:0/", ""));
  EXPECT_FALSE(ParseUrl("http://host:65536/", ""));
  EXPECT_FALSE(ParseUrl("http://host:8x/", ""));
  EXPECT_FALSE(ParseUrl("http://[::1/", ""));
  EXPECT_FALSE(ParseUrl("http://[::1]x/", ""));
  EXPECT_FALSE(ParseUrl("http:///path", ""));
  EXPECT_FALSE(ParseUrl("http://user@/path", ""));
}

TEST(Url, PercentDecodingOnlyWithPercent) {
  EXPECT_EQ(PercentDecode("a+b"), "a+b");
  EXPECT_EQ(PercentDecode("a+b%21"), "a b!");
  EXPECT_EQ(PercentDecode("100%"), "100%");
  EXPECT_EQ(PercentDecode("%zz%4"), "%zz%4");
  EXPECT_EQ(PercentDecode("%41%6a"), "Aj");
}

TEST(Url, RedirectsResolveAgainstTheFolder) {
  EXPECT_EQ(ResolveRedirect("/a/d/e", "../b/c?x=1"), "/a/b/c?x=1");
  EXPECT_EQ(ResolveRedirect("/a/d/e?q=/z/", "f"), "/a/d/f");
  EXPECT_EQ(ResolveRedirect("/a/d/e", "/root/x"), "/root/x");
  EXPECT_EQ(ResolveRedirect("/a/e", "../../../x"), "/x");
  EXPECT_EQ(ResolveRedirect("/", "x?a=?b"), "/x?a=?b");
}

TEST(Url, Base64AndFileNames) {
  EXPECT_EQ(Base64Encode("user:pa ss"), "dXNlcjpwYSBzcw==");
  EXPECT_EQ(Base64Encode(""), "");
  EXPECT_EQ(Base64Encode("f"), "Zg==");
  EXPECT_EQ(Base64Encode("fo"), "Zm8=");
  EXPECT_EQ(Base64Encode("foo"), "Zm9v");
  EXPECT_EQ(Base64Encode(std::string("\xff\xfe\x00", 3)), "//4A");

  EXPECT_EQ(RequestCounterText(0), "0000");
  EXPECT_EQ(RequestCounterText(1), "0001");
  EXPECT_EQ(RequestCounterText(10), "000a");
  EXPECT_EQ(RequestCounterText(300), "012c");
  EXPECT_EQ(RequestCounterText(0x12345), "0123");
  EXPECT_EQ(RequestCounterText(0xabcd), "abcd");

  platform::LocalTime time;
  time.Year = 2026;
  time.Month = 3;
  time.Day = 9;
  time.Hour = 7;
  time.Minute = 5;
  time.Second = 4;
  EXPECT_EQ(DownloadFileName(time, 300), "20260309070504012c.tmp");
}
