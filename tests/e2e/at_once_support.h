// The same request posted by several clerks at the same moment: each on a
// connection of its own, all let go together, and held in the host until
// the last of them has come (a gather, Host::gathers), so that they are in
// the host together however busy the machine is: none is answered before
// every one of them has arrived.
//
// What a run at once stores is compared with what the same requests in turn
// store, and many records carry the request clock's date and time (a journal
// line's operator, date, hour and minute; a record's last change): two runs
// on the machine's clock may fall on either side of a minute, or of
// midnight.  So every host these helpers post to runs on a fixed clock (the
// setting test-clock of its suite), and they fail a test whose host does not.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "host_fixture.h"

namespace ips::test {

// The host the runs compared post to runs on a fixed clock.
inline void expect_fixed_clock(const Host& host) {
  EXPECT_TRUE(host.on_fixed_clock()) << "runs compared with each other store the request clock's stamps: "
                                        "the suite's host needs a fixed clock (test-clock)";
}

// The headers of a form posted as one of `n` at once: the form's type and
// the gather the n requests make in the host, a name of its own for each
// run at once.
inline Headers at_once_headers(int n) {
  static std::atomic<long> runs{0};
  const std::string name = "at-once-" + std::to_string(runs.fetch_add(1) + 1);
  return {{"Content-Type", "application/x-www-form-urlencoded"}, {"X-Ips-Gather", name + " " + std::to_string(n)}};
}

// The host the requests posted at once go to holds each until all have come.
inline void expect_gathers(const Host& host) {
  EXPECT_TRUE(host.gathers()) << "requests posted at once are held in the host until all have come: the suite's "
                                 "host needs the setting test-gather (every test host has it unless turned off)";
}

// Posts module's form n times at once; the answers in the order of the
// posters (every one answered, or status 0 with the reason).
inline std::vector<Response> post_at_once(Host& host, const std::string& module, const Fields& fields, int n) {
  expect_fixed_clock(host);
  expect_gathers(host);
  std::vector<Response> answers(n);
  std::latch ready(n);
  const std::string body = url_encode(fields);
  const Headers headers = at_once_headers(n);
  std::vector<std::thread> clerks;
  for (int i = 0; i < n; ++i)
    clerks.emplace_back([&, i] {
      HttpConnection connection(host.port());
      ready.arrive_and_wait();
      answers[i] = connection.request("POST", "/" + module, body, headers);
    });
  for (auto& c : clerks) c.join();
  return answers;
}

// A request of one clerk: the module and its form.
struct Posting {
  std::string module;
  Fields fields;
};

// Posts each of `postings` at once, each on a connection of its own; the
// answers in the order of the postings.
inline std::vector<Response> post_each_at_once(Host& host, const std::vector<Posting>& postings) {
  expect_fixed_clock(host);
  expect_gathers(host);
  const int n = static_cast<int>(postings.size());
  std::vector<Response> answers(n);
  std::latch ready(n);
  const Headers headers = at_once_headers(n);
  std::vector<std::thread> clerks;
  for (int i = 0; i < n; ++i)
    clerks.emplace_back([&, i] {
      const std::string body = url_encode(postings[i].fields);
      HttpConnection connection(host.port());
      ready.arrive_and_wait();
      answers[i] = connection.request("POST", "/" + postings[i].module, body, headers);
    });
  for (auto& c : clerks) c.join();
  return answers;
}

// The answers of postings posted at once, and whether they were in the host
// together: every request went out before the first answer came back (so,
// the host gathering them, always).
struct AtOnceRun {
  std::vector<Response> answers;
  bool together = false;
  // The clerks whose answers begin with `prefix` (*with), and the others.
  void split(const std::string& prefix, std::vector<size_t>* with, std::vector<size_t>* without) const {
    for (size_t c = 0; c < answers.size(); ++c) (answers[c].body.rfind(prefix, 0) == 0 ? with : without)->push_back(c);
  }
};

// post_each_at_once, each clerk's connection opened beforehand (a request of
// "/"), so that a request goes out as its clerk is let go; tells whether
// the requests were in the host together.
inline AtOnceRun post_each_at_once_together(Host& host, const std::vector<Posting>& postings) {
  expect_fixed_clock(host);
  expect_gathers(host);
  using Clock = std::chrono::steady_clock;
  const int n = static_cast<int>(postings.size());
  AtOnceRun run;
  run.answers.resize(n);
  std::vector<Clock::time_point> sent(n), answered(n);
  std::latch ready(n);
  const Headers headers = at_once_headers(n);
  std::vector<std::thread> clerks;
  for (int i = 0; i < n; ++i)
    clerks.emplace_back([&, i] {
      const std::string body = url_encode(postings[i].fields);
      HttpConnection connection(host.port());
      connection.request("GET", "/");
      ready.arrive_and_wait();
      sent[i] = Clock::now();
      run.answers[i] = connection.request("POST", "/" + postings[i].module, body, headers);
      answered[i] = Clock::now();
    });
  for (auto& c : clerks) c.join();
  run.together =
      n > 0 && *std::max_element(sent.begin(), sent.end()) < *std::min_element(answered.begin(), answered.end());
  return run;
}

// `more` added at the end of `all` (the records of several files, one picture).
inline void append(std::vector<std::string>& all, std::vector<std::string> more) {
  for (std::string& r : more) all.push_back(std::move(r));
}

// An answer as the clerk sees it: the HTTP status and the page.
inline std::string answer_seen(const Response& r) {
  return r.status == 0 ? "no answer: " + r.error : std::to_string(r.status) + "\n" + r.body;
}

// The request posted `n` times one after the other on the fixture `lay`
// makes, then, on the fixture laid again, `n` times at once: the requests at
// once are answered as the serial ones were (the first run's answer once,
// the repeat's answer for the others, in whatever order they come) and leave
// what the serial ones stored (`stored` reads it).
template <class Lay, class Stored>
void expect_at_once_as_in_turn(Host& host, const std::string& module, const Fields& fields, int n, Lay lay,
                               Stored stored) {
  SCOPED_TRACE(module + " posted " + std::to_string(n) + " times");
  if (!host.on_fixed_clock()) return expect_fixed_clock(host);
  lay();
  std::vector<std::string> in_turn;
  for (int i = 0; i < n; ++i) in_turn.push_back(answer_seen(host.post(module, fields)));
  const auto stored_in_turn = stored();
  lay();
  std::vector<std::string> at_once;
  for (const Response& r : post_at_once(host, module, fields, n)) at_once.push_back(answer_seen(r));
  std::sort(in_turn.begin(), in_turn.end());
  std::sort(at_once.begin(), at_once.end());
  EXPECT_EQ(at_once, in_turn);
  EXPECT_EQ(stored(), stored_in_turn);
}

// What a run of several requests left: the answers in the order of the
// requests (as `seen` shows each) and what `read` finds stored after them.
template <class Stored>
struct RunOutcome {
  std::vector<std::string> answers;
  Stored stored;
  bool operator==(const RunOutcome&) const = default;
};

// The requests posted one after the other in `order` (indexes into
// `postings`) on the fixture `lay` makes.
template <class Lay, class Read, class Seen>
auto posted_in_turn(Host& host, const std::vector<Posting>& postings, const std::vector<size_t>& order, Lay lay,
                    Read read, Seen seen) -> RunOutcome<decltype(read())> {
  lay();
  RunOutcome<decltype(read())> o;
  o.answers.resize(postings.size());
  for (size_t i : order) o.answers[i] = seen(host.post(postings[i].module, postings[i].fields));
  o.stored = read();
  return o;
}

// Where two stores of records differ: the first record that does, at its
// first differing character (nothing for stores of another kind).
template <class Stored>
std::string first_difference(const Stored&, const Stored&) {
  return "";
}
inline std::string first_difference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const std::string x = i < a.size() ? a[i] : "(none)", y = i < b.size() ? b[i] : "(none)";
    if (x == y) continue;
    size_t at = 0;
    while (at < x.size() && at < y.size() && x[at] == y[at]) ++at;
    const size_t from = at < 20 ? 0 : at - 20;
    return "record " + std::to_string(i) + " at " + std::to_string(at) + ": [" + x.substr(from, 80) + "] against [" +
           y.substr(from, 80) + "]";
  }
  return "";
}

// The same for stores of records beside figures: the records' first
// difference, and the figures of each when they differ.
inline std::string first_difference(const std::pair<std::vector<std::string>, std::string>& a,
                                    const std::pair<std::vector<std::string>, std::string>& b) {
  std::string d = first_difference(a.first, b.first);
  if (a.first.size() != b.first.size())
    d += "; " + std::to_string(a.first.size()) + " records against " + std::to_string(b.first.size());
  for (size_t i = 0, shown = 0; i < std::min(a.first.size(), b.first.size()) && shown < 6; ++i)
    if (a.first[i] != b.first[i]) d += "\n   [" + a.first[i].substr(0, 160) + "]\n   [" + b.first[i].substr(0, 160) + "]", ++shown;
  if (a.second != b.second) d += (d.empty() ? "" : "; ") + std::string("figures ") + a.second + " against " + b.second;
  return d;
}

// How the rounds of expect_at_once_as_one_of went: how many there were, in
// how many the requests were in the host together, and how many ended as
// each of the outcomes allowed, in their order.
struct AtOnceRounds {
  int rounds = 0, together = 0;
  std::vector<int> ended_as;
  std::string told() const {
    std::string t = std::to_string(together) + " of " + std::to_string(rounds) + " rounds in the host together; ended";
    for (size_t i = 0; i < ended_as.size(); ++i)
      t += (i ? ", " : " ") + std::to_string(ended_as[i]) + " as order " + std::to_string(i + 1);
    return t;
  }
};

// `postings` posted at once `rounds` times, each round on the fixture `lay`
// makes afresh: every round ends as one of `allowed` (the same requests one
// after the other in some order: posted_in_turn), its answers and its store
// both, never the changes of two orders mixed.
template <class Lay, class Read, class Seen, class Stored>
AtOnceRounds expect_at_once_as_one_of(Host& host, const std::vector<Posting>& postings, int rounds, Lay lay, Read read,
                                      Seen seen, const std::vector<RunOutcome<Stored>>& allowed) {
  AtOnceRounds counted;
  counted.ended_as.assign(allowed.size(), 0);
  if (!host.on_fixed_clock()) {
    expect_fixed_clock(host);
    return counted;
  }
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    lay();
    const AtOnceRun run = post_each_at_once_together(host, postings);
    RunOutcome<Stored> now;
    for (const Response& r : run.answers) now.answers.push_back(seen(r));
    now.stored = read();
    ++counted.rounds;
    counted.together += run.together;
    const auto at = std::find(allowed.begin(), allowed.end(), now);
    if (at != allowed.end()) {
      ++counted.ended_as[static_cast<size_t>(at - allowed.begin())];
      continue;
    }
    std::string against;
    for (size_t i = 0; i < allowed.size(); ++i)
      against += "\n order " + std::to_string(i + 1) + ": answers " + testing::PrintToString(allowed[i].answers) +
                 "; " + first_difference(now.stored, allowed[i].stored);
    ADD_FAILURE() << "answers " << testing::PrintToString(now.answers)
                  << " and a store that no order one after the other leaves:" << against;
  }
  return counted;
}

}  // namespace ips::test
