// A command run as another user of the machine, from a test run by root:
// an operator's ips-data run by the service's user or a member of its
// group, beside a host.  The programs it names are those of
// programs_for_user (host_fixture.h), which that user reaches wherever the
// checkout lies:
//
//   std::string why;
//   const auto programs = programs_for_user(uid, gid, {group}, &why);
//   if (!programs) GTEST_SKIP() << why;
//   ToolRun r = run_as_user(uid, gid, {group}, shell_word(programs->data) + " --root " + root + " list");
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/e2e/file_text_support.h"

namespace ips::test {

// `command` run by /bin/sh as `uid`:`gid` with `groups` as its other
// groups (no others), from the folder /, without the tests' own IPS_
// variables and with the environment the programs need
// (ProgramsForUser::environment), `input` on its standard input: its exit
// code (-1 when it did not exit or could not be run, with why in err; 125
// when it could not become that user) and what it wrote.
ToolRun run_as_user(uid_t uid, gid_t gid, const std::vector<gid_t>& groups, const std::string& command,
                    const std::string& input = "");

}  // namespace ips::test
