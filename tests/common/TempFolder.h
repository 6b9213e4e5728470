// A folder of a test's own under the system's temporary folder, removed with all it holds when the
// object goes, so that tests running at the same time never meet in one file. The folder gets a
// random name, and creating it fails when a folder of that name is there already, so two tests never
// share one; plain C++, for both builds.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

class TTempFolder {
public:
    explicit TTempFolder(const std::string& Prefix = "cr-test") {
        static const char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        const std::filesystem::path Parent = std::filesystem::temp_directory_path();
        std::random_device Seed;
        std::mt19937 Random(Seed());
        std::uniform_int_distribution<int> Letter(0, sizeof Letters - 2);
        for (int Attempt = 0; Attempt < 100; ++Attempt) {
            std::string Name = Prefix + "-";
            for (int I = 0; I < 8; ++I)
                Name += Letters[Letter(Random)];
            // create_directory answers false when the folder exists and throws on any other failure.
            if (std::filesystem::create_directory(Parent / Name)) {
                FPath = Parent / Name;
                return;
            }
        }
        throw std::runtime_error("cannot make a temporary folder named " + Prefix + "-... in " +
                                 Parent.string());
    }
    ~TTempFolder() {
        std::error_code Ignored;
        std::filesystem::remove_all(FPath, Ignored);
    }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    const std::filesystem::path& Path() const { return FPath; }
    // The path of Name inside the folder, as bytes: a file name need not be valid UTF-8.
    std::string File(const std::string& Name) const { return (FPath / Name).string(); }
    // Writes Content to the file Name in the folder and returns its path.
    std::string Write(const std::string& Name, const std::string& Content) const {
        const std::string Path = File(Name);
        std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
        Out << Content;
        Out.close();
        if (!Out)
            throw std::runtime_error("cannot write " + Path);
        return Path;
    }

private:
    std::filesystem::path FPath;
};
