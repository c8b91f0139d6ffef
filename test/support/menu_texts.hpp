// What the menu is to say, written here as a reader would; the program's
// own texts are not used. Each test encodes it as the program is to write it.
#pragma once

#include <string>

namespace menu_text {

// What the program is to say, written here as a reader would; the program's
// own texts are not used.
inline const std::string menu = "モードを選んでください\nS→H:M:S　1\nH:M:S→S　2\n終了　0\n";
inline const std::string menu_again = "\n" + menu;
inline const std::string count_prompt = "秒を入力して下さい\n(2147483647秒まで)\n";
inline const std::string count_prompt_again = "\n" + count_prompt;
inline const std::string hours_prompt = "H:M:Sの\nHを入力\n";
inline const std::string hours_prompt_again = "\n" + hours_prompt;
inline const std::string minutes_prompt = "Mを入力\n";
inline const std::string minutes_prompt_again = "\n" + minutes_prompt;
inline const std::string seconds_prompt = "\nSを入力\n";
inline const std::string too_big = "\n2147483647が最大値です\n\n";
inline const std::string the_end = "エラーが発生したため終了します\n";
inline const std::string chosen = "\n\n";

// Two places, a space in front of a single digit.
inline std::string two(long long n) { return (n >= 0 && n < 10 ? " " : "") + std::to_string(n); }

// Mode 1 from the menu to its result line.
inline std::string to_hms(long long count, long long h, long long m, long long s)
{
    return chosen + count_prompt + "\n" + std::to_string(count) + "秒は、\n" + std::to_string(h) + ":" + two(m) +
           ":" + two(s) + "\n\n";
}

// Mode 2's result line.
inline std::string total(long long h, long long m, long long s, long long t)
{
    return "\n" + std::to_string(h) + ":" + two(m) + ":" + two(s) + "は\n" + std::to_string(t) + "秒\n\n";
}

// Mode 2 from the menu to its result line, every entry accepted at once.
inline std::string to_seconds(long long h, long long m, long long s, long long t)
{
    return chosen + hours_prompt + "\n" + minutes_prompt + "\n" + seconds_prompt + total(h, m, s, t);
}

}  // namespace menu_text
