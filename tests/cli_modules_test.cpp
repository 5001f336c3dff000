// torvdoc-cli starts without Qt and libpq: its dynamic section names
// neither, and the PDF writer and the PostgreSQL store come from modules
// loaded when a command needs them, with a clear message when the module is
// missing or is not the one this program was built with.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli_test_support.h"

namespace torv {
namespace {

namespace fs = std::filesystem;
using cli_testing::ProcessResult;
using cli_testing::ProcessSetting;
using cli_testing::ReplaceAll;
using cli_testing::RunProcess;
using cli_testing::ScratchFolder;

TEST(CliModulesTest, TheToolLinksNeitherQtNorLibpq) {
  const ScratchFolder folder;
  const ProcessResult dynamic =
      RunProcess(TORVDOC_READELF, {"-d", TORVDOC_CLI_PATH}, folder.path(), folder.path());
  ASSERT_EQ(dynamic.exitCode, 0) << dynamic.err;
  ASSERT_NE(dynamic.out.find("(NEEDED)"), std::string::npos) << dynamic.out;
  for (const char* library : {"libQt", "libpq"}) {
    EXPECT_EQ(dynamic.out.find(library), std::string::npos) << library << "\n" << dynamic.out;
  }
}

struct ModuleCase {
  std::string name;
  std::vector<std::string> args;
  // The test module copied into the module folder under the name the tool
  // looks for: "" for none, "junk" for a file that is no shared object.
  std::string module;
  std::string installedAs;
  std::string err;  // {dir} stands for the module folder
};

void PrintTo(const ModuleCase& c, std::ostream* out) { *out << c.name; }

class CliModuleCaseTest : public ::testing::TestWithParam<ModuleCase> {};

TEST_P(CliModuleCaseTest, SaysWhatIsMissingAndWritesNothing) {
  const ModuleCase& c = GetParam();
  const ScratchFolder folder;
  const fs::path modules = folder.path() / "modules";
  fs::create_directory(modules);
  if (c.module == "junk") {
    std::ofstream(modules / c.installedAs) << std::string(100, 'x');
  } else if (!c.module.empty()) {
    fs::copy_file(fs::path(TORVDOC_TEST_MODULE_DIR) / c.module, modules / c.installedAs);
  }
  std::vector<std::string> args = c.args;
  for (std::string& arg : args) arg = ReplaceAll(arg, "{dir}", folder.path().string());
  ProcessSetting setting;
  setting.environment = {"TORVDOC_MODULE_DIR=" + modules.string()};
  const ProcessResult result =
      RunProcess(TORVDOC_CLI_PATH, args, folder.path(), folder.path(), setting);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, ReplaceAll(c.err, "{dir}", modules.string()));
  // Nothing written: neither the report nor a store.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliModuleCaseTest,
    ::testing::Values(
        ModuleCase{
            "PdfModuleMissing",
            {"history", "list", "--db", "{dir}/h.sqlite3", "--format", "pdf", "-o", "{dir}/r.pdf"},
            "",
            "",
            "torvdoc-cli: this installation has no PDF reports (torvdoc-pdf.so: not found "
            "in {dir})\n"},
        ModuleCase{"PdfModuleNotASharedObject",
                   {"history", "list", "--db", "{dir}/h.sqlite3", "--format", "pdf"},
                   "junk",
                   "torvdoc-pdf.so",
                   "torvdoc-cli: this installation has no PDF reports ({dir}/torvdoc-pdf.so: "
                   "invalid ELF header)\n"},
        ModuleCase{"PostgresModuleMissing",
                   {"history", "devices", "--db", "postgresql://ops:secret@localhost/site"},
                   "",
                   "",
                   "torvdoc-cli: postgresql://ops@localhost/site: this installation has no "
                   "PostgreSQL stores (torvdoc-postgresql.so: not found in {dir})\n"},
        ModuleCase{"PostgresModuleWithoutItsEntry",
                   {"history", "devices", "--db", "postgres://localhost/site"},
                   "test-module-no-entry.so",
                   "torvdoc-postgresql.so",
                   "torvdoc-cli: postgres://localhost/site: this installation has no PostgreSQL "
                   "stores ({dir}/torvdoc-postgresql.so: has no entry "
                   "torvdoc_postgresql_module)\n"}),
    [](const ::testing::TestParamInfo<ModuleCase>& info) { return info.param.name; });

}  // namespace
}  // namespace torv
