// Runs a fuzz harness over saved inputs, for a build without libFuzzer.
// Usage: replay FILE-OR-DIRECTORY...
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Defined by whichever harness is linked in, under the name libFuzzer itself calls.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv)
{
    std::size_t count = 0;
    auto replay = [&](const std::filesystem::path& path) {
        std::ifstream f(path, std::ios::binary);
        // The empty braces are the end-of-stream iterator, so the whole file is taken, with its
        // newlines and NUL bytes unchanged.
        const std::string bytes{std::istreambuf_iterator<char>(f), {}};
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        ++count;
    };
    for (int i = 1; i < argc; ++i) {
        if (std::filesystem::is_directory(argv[i])) {
            // Goes one level deep: subfolders are passed over, and the order of the files is
            // unspecified.
            for (const auto& entry : std::filesystem::directory_iterator(argv[i]))
                if (entry.is_regular_file())
                    replay(entry.path());
        } else {
            replay(argv[i]);
        }
    }
    std::printf("replayed %zu inputs\n", count);
    // A run that found no input fails, so an empty folder is not mistaken for success.
    return count > 0 ? 0 : 1;
}
