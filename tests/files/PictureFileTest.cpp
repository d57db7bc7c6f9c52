#include "files/PictureFile.h"

#include <QTemporaryDir>
#include <algorithm>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <span>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vorunda::test {

namespace {

struct Rewrite {
    const char* name;
    std::size_t fileBytes; // large enough, what was read is digested, not kept
    std::size_t changedAt;
    bool viewed; // the second range is looked at where the file keeps it, not copied out
};

class PictureFileRewritten : public testing::TestWithParam<Rewrite> {};

// A writer that changes one byte in place and puts the modification time
// back leaves nothing for fstat to see: only reading again tells, whether
// the bytes read were kept for comparing or digested.
TEST_P(PictureFileRewritten, OneByteChangedInPlaceIsNoticed) {
    const Rewrite rewrite = GetParam();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("picture.bin"));
    const QByteArray name = path.toLocal8Bit();
    std::vector<std::uint8_t> bytes(rewrite.fileBytes);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = std::uint8_t(i * 7 + 3);
    }
    const int out = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(out, 0);
    ASSERT_EQ(::write(out, bytes.data(), bytes.size()), ssize_t(bytes.size()));

    PictureFile file;
    ASSERT_TRUE(file.open(path).isEmpty());
    std::vector<std::uint8_t> read(bytes.size());
    ASSERT_EQ(file.readAt(0, read.data(), 16), 16u);
    if (rewrite.viewed) {
        const std::span<const std::uint8_t> rest = file.view(16, read.size() - 16);
        ASSERT_EQ(rest.size(), read.size() - 16);
        EXPECT_TRUE(std::equal(rest.begin(), rest.end(), bytes.begin() + 16));
    } else {
        ASSERT_EQ(file.readAt(16, read.data(), read.size() - 16), read.size() - 16);
    }
    EXPECT_TRUE(file.unchanged());

    struct stat before {};
    ASSERT_EQ(::fstat(out, &before), 0);
    const std::uint8_t changed = std::uint8_t(bytes[rewrite.changedAt] ^ 0x5A);
    ASSERT_EQ(::pwrite(out, &changed, 1, off_t(rewrite.changedAt)), 1);
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::futimens(out, times), 0);
    ::close(out);

    EXPECT_FALSE(file.unchanged());
}

INSTANTIATE_TEST_SUITE_P(
    KeptOrDigested, PictureFileRewritten,
    testing::Values(Rewrite{"firstRangeKept", 4096, 5, false},
                    Rewrite{"secondRangeKept", 4096, 4000, false},
                    Rewrite{"secondRangeDigested", 5 * 1024 * 1024, 3 * 1024 * 1024, false},
                    Rewrite{"secondRangeViewedKept", 4096, 4000, true},
                    Rewrite{"secondRangeViewedDigested", 5 * 1024 * 1024, 3 * 1024 * 1024, true}),
    [](const testing::TestParamInfo<Rewrite>& info) { return std::string(info.param.name); });

} // namespace

} // namespace vorunda::test
