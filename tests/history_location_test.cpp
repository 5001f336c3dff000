#include "history/store_location.h"

#include <unistd.h>

#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "temp_archive.h"

namespace torv::history {
namespace {

StoreLocation Resolve(const std::optional<std::string>& db, const StoreEnvironment& environment) {
  Result<StoreLocation> location = ResolveStoreLocation(db, environment);
  EXPECT_TRUE(location.ok()) << location.failure().reason;
  return location.ok() ? *location : StoreLocation{};
}

TEST(StoreLocationTest, TheOptionComesFirstThenTheVariableThenTheDataFolder) {
  const StoreEnvironment all{"/srv/env.sqlite3", "/data", "/home/op"};
  EXPECT_EQ(Resolve("/srv/option.sqlite3", all).target, "/srv/option.sqlite3");
  EXPECT_EQ(Resolve(std::nullopt, all).target, "/srv/env.sqlite3");
  EXPECT_EQ(Resolve(std::nullopt, {std::nullopt, "/data", "/home/op"}).target,
            "/data/torvdoc/history.sqlite3");
  EXPECT_EQ(Resolve(std::nullopt, {std::nullopt, std::nullopt, "/home/op"}).target,
            "/home/op/.local/share/torvdoc/history.sqlite3");
  // Empty and relative XDG_DATA_HOME are ignored; an empty TORVDOC_DB too.
  EXPECT_EQ(Resolve(std::nullopt, {"", "data", "/home/op"}).target,
            "/home/op/.local/share/torvdoc/history.sqlite3");
}

TEST(StoreLocationTest, WithoutAnyNameThereIsNoStore) {
  Result<StoreLocation> none = ResolveStoreLocation(std::nullopt, {});
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.failure().reason, "no history store: give --db, or set TORVDOC_DB or HOME");
  Result<StoreLocation> empty = ResolveStoreLocation(std::string(), {});
  ASSERT_FALSE(empty.ok());
  EXPECT_EQ(empty.failure().reason, "the history store's name is empty");
  EXPECT_FALSE(ParseStoreLocation("sqlite:").ok());
}

TEST(StoreLocationTest, KindsByPrefix) {
  const StoreLocation plain = Resolve("history.db", {});
  EXPECT_EQ(plain.kind, StoreKind::kSqlite);
  EXPECT_EQ(plain.target, "history.db");
  const StoreLocation prefixed = Resolve("sqlite:/var/lib/h.sqlite3", {});
  EXPECT_EQ(prefixed.kind, StoreKind::kSqlite);
  EXPECT_EQ(prefixed.target, "/var/lib/h.sqlite3");
  EXPECT_EQ(prefixed.shown, "/var/lib/h.sqlite3");
  for (const char* uri : {"postgresql://db.site/torvdoc", "postgres://db.site/torvdoc"}) {
    const StoreLocation pg = Resolve(uri, {});
    EXPECT_EQ(pg.kind, StoreKind::kPostgres);
    EXPECT_EQ(pg.target, uri);
    EXPECT_EQ(pg.shown, uri);
  }
  // Only the two schemes: anything else is a file name.
  EXPECT_EQ(Resolve("postgresql:relative", {}).kind, StoreKind::kSqlite);
}

TEST(StoreLocationTest, AServerAddressIsNeverTakenForAFileName) {
  const struct {
    const char* text;
    std::optional<StoreKind> kind;  // none: refused
    std::string targetOrReason;
    std::string shown;
  } cases[] = {
      {"POSTGRESQL://u:pw@db/t", StoreKind::kPostgres, "postgresql://u:pw@db/t",
       "postgresql://u@db/t"},
      {"Postgres://db/t", StoreKind::kPostgres, "postgres://db/t", "postgres://db/t"},
      {"host=db.site dbname=t password=s3cr", StoreKind::kPostgres,
       "host=db.site dbname=t password=s3cr", "host=db.site dbname=t"},
      {" dbname = t password = 'a b\\'c' user=k", StoreKind::kPostgres,
       " dbname = t password = 'a b\\'c' user=k", "dbname = t user=k"},
      {"postgresql:/db/t", std::nullopt,
       "\"postgresql:/db/t\" is no history store: a server is postgresql://..., a file is PATH "
       "or sqlite:PATH",
       ""},
      {"mysql://u:pw@db/t", std::nullopt,
       "\"mysql://u@db/t\" is no history store: a server is postgresql://..., a file is PATH or "
       "sqlite:PATH",
       ""},
      {"sqlite:/var/h.db", StoreKind::kSqlite, "/var/h.db", "/var/h.db"},
      {"./a=b.db", StoreKind::kSqlite, "./a=b.db", "./a=b.db"},
      {"h:1.db", StoreKind::kSqlite, "h:1.db", "h:1.db"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Result<StoreLocation> location = ParseStoreLocation(c.text);
    if (!c.kind) {
      ASSERT_FALSE(location.ok());
      EXPECT_EQ(location.failure().reason, c.targetOrReason);
      continue;
    }
    ASSERT_TRUE(location.ok()) << location.failure().reason;
    EXPECT_EQ(location->kind, *c.kind);
    EXPECT_EQ(location->target, c.targetOrReason);
    EXPECT_EQ(location->shown, c.shown);
  }
}

TEST(StoreLocationTest, ThePasswordNeverReachesTheShownName) {
  const StoreLocation pg = Resolve("postgresql://keeper:s3cr%40t@db.site:5433/torvdoc", {});
  EXPECT_EQ(pg.target, "postgresql://keeper:s3cr%40t@db.site:5433/torvdoc");
  EXPECT_EQ(pg.shown, "postgresql://keeper@db.site:5433/torvdoc");
  EXPECT_EQ(WithoutPassword("postgres://db/t?user=k&password=pw1&sslmode=require"),
            "postgres://db/t?user=k&sslmode=require");
  EXPECT_EQ(WithoutPassword("postgres://db/t?password=pw1"), "postgres://db/t");
  EXPECT_EQ(WithoutPassword("postgresql://a:b@c@host/db"), "postgresql://a@host/db");
  EXPECT_EQ(WithoutPassword("postgresql://host/db?host=/run/x"),
            "postgresql://host/db?host=/run/x");
  EXPECT_EQ(WithoutPassword("postgresql://u@host"), "postgresql://u@host");
}

TEST(StoreLocationTest, TheStoreAndTheFilesBesideItAreItsPartsUnderAnyName) {
  torv::testing::TempFolder folder;
  const std::string store = folder.Write("history.sqlite3", {1, 2, 3});
  for (const char* companion : {"-wal", "-shm", "-journal"})
    folder.Write(std::string("history.sqlite3") + companion, {4});
  const std::string other = folder.Write("other.csv", {5});
  const std::string link = (folder.path() / "link.csv").string();
  ASSERT_EQ(::symlink(store.c_str(), link.c_str()), 0);
  const StoreLocation sqlite = Resolve("sqlite:" + store, {});

  for (const std::string& part : {store, store + "-wal", store + "-shm", store + "-journal", link,
                                  (folder.path() / "." / "history.sqlite3").string()}) {
    EXPECT_TRUE(IsPartOfStore(part, sqlite)) << part;
  }
  // A companion SQLite has not made yet is the store's too.
  std::filesystem::remove(store + "-journal");
  EXPECT_TRUE(IsPartOfStore(store + "-journal", sqlite));
  EXPECT_TRUE(IsPartOfStore((folder.path() / "." / "history.sqlite3-journal").string(), sqlite));
  // Another file, a file not there yet.
  for (const std::string& apart : {other, store + ".csv", store + "-journal2", std::string("-")}) {
    EXPECT_FALSE(IsPartOfStore(apart, sqlite)) << apart;
  }
  // A store that is not there yet has no file to protect.
  EXPECT_FALSE(IsPartOfStore(other, Resolve((folder.path() / "new.sqlite3").string(), {})));
  // A PostgreSQL store is never a file, whatever its URI reads like.
  const StoreLocation server = Resolve("postgresql://localhost/" + store, {});
  EXPECT_FALSE(IsPartOfStore(store, server));
}

}  // namespace
}  // namespace torv::history
