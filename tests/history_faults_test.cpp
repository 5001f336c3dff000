// Faults the store must survive, each with real processes: a kill in the
// middle of an import, stores that cannot be used, a server that is not
// there or refuses the login, and eight importers at once.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "history/archive_copy.h"
#include "history_test_support.h"
#include "models/device_simulation.h"
#include "models/memory_history.h"

namespace torv::history {
namespace {

using testing::Backend;
using testing::TestStore;

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A worker process with its outputs in files; `asNobody` drops root first.
class Worker {
 public:
  Worker(const std::vector<std::string>& args, const std::filesystem::path& folder,
         const std::string& tag, bool asNobody = false)
      : Worker(TORVDOC_HISTORY_WORKER, args, folder, tag, asNobody) {}
  Worker(const std::string& program, const std::vector<std::string>& args,
         const std::filesystem::path& folder, const std::string& tag, bool asNobody = false)
      : out_(folder / (tag + ".out")), err_(folder / (tag + ".err")) {
    std::vector<std::string> argvStrings{program};
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : argvStrings) argv.push_back(s.data());
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      const int out = ::open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = ::open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(126);
      if (asNobody && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(125);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
  }
  // The exit code; -1 when killed.
  int Wait() {
    int status = 0;
    if (::waitpid(pid_, &status, 0) != pid_) return -2;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  void Kill() const { ::kill(pid_, SIGKILL); }
  std::string Out() const { return ReadFile(out_); }
  std::string Err() const { return ReadFile(err_); }

 private:
  std::filesystem::path out_;
  std::filesystem::path err_;
  pid_t pid_ = -1;
};

// Copies of one simulated device written to files, each with the copy's
// time as its modification time; the workers run with TZ=UTC.
struct CopyFiles {
  std::vector<std::string> paths;
  std::vector<ArchiveCopy> copies;
};

CopyFiles WriteCopies(const std::filesystem::path& folder, std::uint32_t seed,
                      const std::vector<int>& writtenBetween) {
  SimulationOptions options;
  options.seed = seed;
  // Sixty copies take the device's clock years on: every copy time must
  // still lie in the past, which import requires.
  options.startUnixSeconds = 1514764800;  // 2018-01-01
  SimulatedDevice device(options);
  CopyFiles files;
  for (std::size_t i = 0; i < writtenBetween.size(); ++i) {
    device.Write(writtenBetween[i]);
    const std::vector<std::uint8_t> bytes = device.ArchiveBytes();
    const std::string path = (folder / ("copy" + std::to_string(i) + ".dat")).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    const struct timeval times[2] = {{device.Now().unixSeconds, 0}, {device.Now().unixSeconds, 0}};
    ::utimes(path.c_str(), times);
    files.paths.push_back(path);
    files.copies.push_back(device.CopyNow());
  }
  return files;
}

std::vector<std::vector<ArchiveRecord>> StoredStretches(HistoryStore& store) {
  std::vector<std::vector<ArchiveRecord>> stretches;
  const Status s = store.ForEachEvent({}, [&](const StoredEvent& event) {
    if (stretches.empty() || event.gapBefore) stretches.emplace_back();
    stretches.back().push_back(event.record);
  });
  EXPECT_TRUE(s.ok()) << s.failure().reason;
  return stretches;
}

std::vector<std::vector<ArchiveRecord>> MemoryStretches(const std::vector<ArchiveCopy>& copies,
                                                        std::size_t count) {
  MemoryHistory memory;
  for (std::size_t i = 0; i < count; ++i) (void)memory.Import(copies[i]);
  std::vector<std::vector<ArchiveRecord>> stretches;
  for (const MemoryStretch& stretch : memory.Stretches()) stretches.push_back(stretch.records);
  return stretches;
}

std::int64_t CopiesStored(HistoryStore& store) {
  Result<std::vector<DeviceSummary>> devices = store.Devices();
  EXPECT_TRUE(devices.ok());
  return devices.ok() && !devices->empty() ? devices->front().copies : 0;
}

// What imports: the worker, or torvdoc-cli history import itself.
enum class Importer { kWorker, kCli };

void PrintTo(Importer importer, std::ostream* out) {
  *out << (importer == Importer::kWorker ? "the worker" : "torvdoc-cli");
}

// Each file's line on standard output once its copy is stored, messages on
// standard error, exit 1 when a file or the store failed: alike for both.
std::unique_ptr<Worker> StartImporter(Importer importer, const std::string& db,
                                      const std::string& device,
                                      const std::vector<std::string>& files,
                                      const std::filesystem::path& folder, const std::string& tag) {
  if (importer == Importer::kWorker) {
    std::vector<std::string> args{db, device};
    args.insert(args.end(), files.begin(), files.end());
    return std::make_unique<Worker>(args, folder, tag);
  }
  std::vector<std::string> args{"history", "import"};
  args.insert(args.end(), files.begin(), files.end());
  args.insert(args.end(), {"--device", device, "--new-device", "--db", db});
  return std::make_unique<Worker>(TORVDOC_CLI_PATH, args, folder, tag);
}

class HistoryFaultsTest : public ::testing::TestWithParam<std::tuple<Backend, Importer>> {
 protected:
  void SetUp() override { ::setenv("TZ", "UTC", 1); }
  Backend GetBackend() const { return std::get<0>(GetParam()); }
  Importer GetImporter() const { return std::get<1>(GetParam()); }
};

std::string FaultsTestName(const ::testing::TestParamInfo<std::tuple<Backend, Importer>>& info) {
  return std::string(std::get<0>(info.param) == Backend::kSqlite ? "Sqlite" : "Postgres") +
         (std::get<1>(info.param) == Importer::kWorker ? "Worker" : "Cli");
}

TEST_P(HistoryFaultsTest, AKilledImportLeavesTheStoreAsBeforeThatCopy) {
  for (int delayMs : {30, 80, 150}) {
    // Sixty imports of 900 new events each. A fast machine may finish them
    // before the kill: then the kill comes sooner, until it lands mid-import.
    std::optional<TestStore> test;
    CopyFiles files;
    std::unique_ptr<Worker> worker;
    for (;; delayMs /= 2) {
      test.emplace(GetBackend());
      files = WriteCopies(test->folder(), 21, std::vector<int>(60, 900));
      worker =
          StartImporter(GetImporter(), test->dbText(), "5", files.paths, test->folder(), "killed");
      std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
      worker->Kill();
      const int exit = worker->Wait();
      if (exit == -1) break;
      ASSERT_EQ(exit, 0) << worker->Err();
      ASSERT_GT(delayMs, 0) << "the import always ended before the kill";
    }
    SCOPED_TRACE("killed after " + std::to_string(delayMs) + " ms");
    const std::string out = worker->Out();
    // A line per copy stored, and at the end the totals line, which a kill
    // during the exit may still have let through.
    const auto printed = static_cast<std::size_t>(std::count(out.begin(), out.end(), '\n')) -
                         (out.find(" files: ") != std::string::npos ? 1 : 0);

    auto store = test->Open();
    ASSERT_TRUE(store);
    const auto stored = static_cast<std::size_t>(CopiesStored(*store));
    // The copies whose commit had happened when the kill came may not have
    // printed their lines yet: one, or a group the command line commits
    // together.
    const std::size_t unprinted = GetImporter() == Importer::kWorker ? 1 : kCopiesPerTransaction;
    EXPECT_TRUE(stored >= printed && stored <= printed + unprinted) << stored << " " << printed;
    EXPECT_EQ(StoredStretches(*store), MemoryStretches(files.copies, stored));
    store.reset();
    if (stored == files.paths.size()) continue;

    // Importing the killed copy again, then the rest, completes the history.
    const std::vector<std::string> rest(files.paths.begin() + static_cast<std::ptrdiff_t>(stored),
                                        files.paths.end());
    std::unique_ptr<Worker> again =
        StartImporter(GetImporter(), test->dbText(), "5", rest, test->folder(), "again");
    ASSERT_EQ(again->Wait(), 0) << again->Err();
    store = test->Open();
    ASSERT_TRUE(store);
    EXPECT_EQ(StoredStretches(*store), MemoryStretches(files.copies, files.copies.size()));
  }
}

TEST_P(HistoryFaultsTest, EightImportersAtOnceStoreEachEventOnce) {
  TestStore test(GetBackend());
  // Every copy overlaps the one before: 600 new events each.
  const CopyFiles files = WriteCopies(test.folder(), 8, std::vector<int>(8, 600));
  // No store yet: the importers also race to create its tables.
  std::vector<std::unique_ptr<Worker>> workers;
  for (std::size_t i = 0; i < files.paths.size(); ++i) {
    workers.push_back(StartImporter(GetImporter(), test.dbText(), "Склад", {files.paths[i]},
                                    test.folder(), "worker" + std::to_string(i)));
  }
  for (auto& worker : workers) ASSERT_EQ(worker->Wait(), 0) << worker->Err();
  auto store = test.Open();
  ASSERT_TRUE(store);
  EXPECT_EQ(StoredStretches(*store), MemoryStretches(files.copies, files.copies.size()));
  EXPECT_EQ(CopiesStored(*store), 8);
}

INSTANTIATE_TEST_SUITE_P(Stores, HistoryFaultsTest,
                         ::testing::Combine(::testing::Values(Backend::kSqlite, Backend::kPostgres),
                                            ::testing::Values(Importer::kWorker, Importer::kCli)),
                         FaultsTestName);

class WithdrawFaultsTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override { ::setenv("TZ", "UTC", 1); }
};

TEST_P(WithdrawFaultsTest, AKilledWithdrawalLeavesTheHistoryBeforeOrAfterIt) {
  for (int delayMs : {40, 120}) {
    // Sixty copies to merge again: the kill comes while the device is rebuilt.
    // A fast machine may finish first: then the kill comes sooner.
    std::optional<TestStore> test;
    CopyFiles files;
    std::unique_ptr<Worker> worker;
    for (;; delayMs /= 2) {
      test.emplace(GetParam());
      files = WriteCopies(test->folder(), 22, std::vector<int>(60, 900));
      auto store = test->Open();
      ASSERT_TRUE(store);
      ASSERT_TRUE(store->ImportAll("5", files.copies).ok());
      store.reset();
      worker = std::make_unique<Worker>(
          TORVDOC_CLI_PATH,
          std::vector<std::string>{"history", "withdraw", "1", "--db", test->dbText()},
          test->folder(), "withdraw");
      std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
      worker->Kill();
      const int exit = worker->Wait();
      if (exit == -1) break;
      ASSERT_EQ(exit, 0) << worker->Err();
      ASSERT_GT(delayMs, 0) << "the withdrawal always ended before the kill";
    }
    SCOPED_TRACE("killed after " + std::to_string(delayMs) + " ms");
    auto store = test->Open();
    ASSERT_TRUE(store);
    const std::vector<ArchiveCopy> rest(files.copies.begin() + 1, files.copies.end());
    // The copy counted and the events stored agree on which it was.
    const std::int64_t copies = CopiesStored(*store);
    ASSERT_TRUE(copies == 60 || copies == 59) << copies;
    EXPECT_EQ(StoredStretches(*store), copies == 60
                                           ? MemoryStretches(files.copies, files.copies.size())
                                           : MemoryStretches(rest, rest.size()));
  }
}

INSTANTIATE_TEST_SUITE_P(Stores, WithdrawFaultsTest,
                         ::testing::Values(Backend::kSqlite, Backend::kPostgres),
                         testing::BackendName);

TEST(HistoryFaultsSqliteTest, EightImportersCreateANewStoreTogether) {
  ::setenv("TZ", "UTC", 1);
  TestStore test(Backend::kSqlite);
  const std::string db = (test.folder() / "new" / "history.sqlite3").string();
  const CopyFiles files = WriteCopies(test.folder(), 9, std::vector<int>(8, 500));
  std::vector<std::unique_ptr<Worker>> workers;
  for (std::size_t i = 0; i < files.paths.size(); ++i) {
    workers.push_back(std::make_unique<Worker>(std::vector<std::string>{db, "1", files.paths[i]},
                                               test.folder(), "w" + std::to_string(i)));
  }
  for (auto& worker : workers) ASSERT_EQ(worker->Wait(), 0) << worker->Err();
  Result<std::unique_ptr<HistoryStore>> store =
      OpenHistoryStore({StoreKind::kSqlite, db, db}, OpenMode::kRead);
  ASSERT_TRUE(store.ok()) << store.failure().reason;
  EXPECT_EQ(StoredStretches(**store), MemoryStretches(files.copies, files.copies.size()));
}

class BadStoreTest : public ::testing::Test {
 protected:
  // Runs one import against `db`: it must fail with exactly `message`.
  void ExpectRefused(const std::string& db, const std::string& message, bool asNobody = false) {
    const std::string archive = folder_.Write("a.dat", std::vector<std::uint8_t>(8196, 0));
    Worker worker({db, "1", archive}, folder_.path(), "bad", asNobody);
    EXPECT_EQ(worker.Wait(), 1);
    EXPECT_EQ(worker.Out(), "");
    EXPECT_EQ(worker.Err(), message + "\n");
  }
  torv::testing::TempFolder folder_;
};

TEST_F(BadStoreTest, AFileThatIsNotADatabaseIsLeftUntouched) {
  const std::string text = "this is a list of things to do, not a database\n";
  const std::string path =
      folder_.Write("notes.txt", std::vector<std::uint8_t>(text.begin(), text.end()));
  ExpectRefused(path, path + ": is not a history store: file is not a database");
  EXPECT_EQ(ReadFile(path), text);
  EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
}

TEST_F(BadStoreTest, AnotherProgramsDatabaseIsRefused) {
  const std::string path = (folder_.path() / "other.sqlite3").string();
  {
    auto db = OpenSqlite(path, OpenMode::kWrite);
    ASSERT_TRUE(db.ok());
    ASSERT_TRUE((*db)->ExecScript("CREATE TABLE events (x INTEGER)").ok());
  }
  const std::string before = ReadFile(path);
  ExpectRefused(path, path + ": is not a history store (a database of another program)");
  EXPECT_EQ(ReadFile(path), before);
}

TEST_F(BadStoreTest, AFolderIsRefused) {
  const std::string path = folder_.path().string();
  ExpectRefused(path, path + ": is a folder, not a history store");
  ExpectRefused("sqlite:" + path, path + ": is a folder, not a history store");
}

TEST_F(BadStoreTest, AReadOnlyStoreIsRefusedUntouched) {
  const std::string path = (folder_.path() / "store" / "history.sqlite3").string();
  {
    Result<std::unique_ptr<HistoryStore>> store =
        OpenHistoryStore({StoreKind::kSqlite, path, path}, OpenMode::kWrite);
    ASSERT_TRUE(store.ok());
    ArchiveCopy copy;
    copy.records.push_back(MakeRecord(3, 0, 1, 2, 3, 4, 5));
    ASSERT_TRUE((*store)->Import("1", copy).ok());
  }
  const std::string before = ReadFile(path);
  // Root writes any file: as root, the importer runs as nobody instead.
  const bool root = ::geteuid() == 0;
  ::chmod(folder_.path().c_str(), 0755);
  ::chmod((folder_.path() / "store").c_str(), 0555);
  ::chmod(path.c_str(), 0444);
  ExpectRefused(path, path + ": the history store is read-only", root);
  ::chmod((folder_.path() / "store").c_str(), 0755);
  EXPECT_EQ(ReadFile(path), before);
}

TEST(PostgresFaultsTest, AnUnreachableServerIsNamedWithItsDatabase) {
  torv::testing::TempFolder folder;
  const std::string archive = folder.Write("a.dat", std::vector<std::uint8_t>(8196, 0));
  const std::string db = "postgresql:///sitehistory?host=/nonexistent-torvdoc-socket";
  Worker worker({db, "1", archive}, folder.path(), "unreachable");
  EXPECT_EQ(worker.Wait(), 1);
  const std::string err = worker.Err();
  const std::string start = db +
                            ": cannot connect to the PostgreSQL server on host "
                            "/nonexistent-torvdoc-socket, database sitehistory: ";
  EXPECT_EQ(err.substr(0, start.size()), start) << err;
  EXPECT_NE(err.find("No such file or directory"), std::string::npos) << err;

  const std::string tcp = "postgres://keeper:hunter2-pw@127.0.0.1:1/sitehistory";
  Worker refused({tcp, "1", archive}, folder.path(), "tcp");
  EXPECT_EQ(refused.Wait(), 1);
  const std::string tcpStart =
      "postgres://keeper@127.0.0.1:1/sitehistory: cannot connect to the PostgreSQL server on "
      "host 127.0.0.1, database sitehistory: ";
  EXPECT_EQ(refused.Err().substr(0, tcpStart.size()), tcpStart) << refused.Err();
  EXPECT_EQ(refused.Err().find("hunter2"), std::string::npos);
}

TEST(PostgresFaultsTest, ARefusedLoginNamesHostAndDatabaseButNeverThePassword) {
  const std::string socket = testing::PostgresTestSocketFolder();
  ASSERT_FALSE(socket.empty());
  torv::testing::TempFolder folder;
  const std::string archive = folder.Write("a.dat", std::vector<std::uint8_t>(8196, 0));
  const std::string prefix =
      ": cannot connect to the PostgreSQL server on host " + socket + ", database torvdoc_test: ";
  for (const std::string& db :
       {"postgresql://clerk:Wrong-Secret-551@/torvdoc_test?host=" + socket,
        "postgresql:///torvdoc_test?user=clerk&password=Wrong-Secret-551&host=" + socket}) {
    SCOPED_TRACE(db);
    Worker worker({db, "1", archive}, folder.path(), "login");
    EXPECT_EQ(worker.Wait(), 1);
    const std::string err = worker.Err();
    const std::string shown = WithoutPassword(db);
    EXPECT_EQ(err.substr(0, shown.size() + prefix.size()), shown + prefix) << err;
    EXPECT_NE(err.find("password authentication failed for user \"clerk\""), std::string::npos)
        << err;
    EXPECT_EQ(err.find("Wrong-Secret"), std::string::npos) << err;
  }
  // The right password logs in; the empty archive imports nothing.
  Worker good({"postgresql://clerk:clerk-pass-8472@/torvdoc_test?host=" + socket, "1", archive},
              folder.path(), "good");
  EXPECT_EQ(good.Wait(), 0) << good.Err();
  EXPECT_EQ(good.Out(), archive + ": 0 new, 0 already stored\n");
}

}  // namespace
}  // namespace torv::history
