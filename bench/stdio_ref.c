/*
 * The same menu protocol as a careful C programmer would write it first, on
 * the C library's stdio: scanf and printf, with division. Kept as the
 * reference the benchmark measures hmsconv against; on the benchmark's input
 * it must write the same bytes. Build with -fexec-charset=CP932.
 */
#include <stdio.h>
#include <stdlib.h>

static const char menu[] = "モードを選んでください\r\nS→H:M:S　1\r\nH:M:S→S　2\r\n終了　0\r\n";

/* Reads one number after prompt; exits with 1 at the end of input. */
static int entry(const char *prompt, const char *again, int checked)
{
    int value;
    for (;;) {
        printf("%s", prompt);
        while (scanf("%d", &value) != 1) {
            printf("%s", again);
            scanf("%*s");
            if (feof(stdin)) {
                puts("エラーが発生したため終了します\r");
                exit(1);
            }
        }
        if (!checked || value >= 0)
            return value;
        printf("\r\n2147483647が最大値です\r\n\r\n");
    }
}

int main(void)
{
    for (;;) {
        int flag = entry(menu, "\r\nモードを選んでください\r\nS→H:M:S　1\r\nH:M:S→S　2\r\n終了　0\r\n", 0);
        if (flag == 0)
            return 0;
        printf("\r\n\r\n");
        if (flag == 1) {
            int count = entry("秒を入力して下さい\r\n(2147483647秒まで)\r\n",
                              "\r\n秒を入力して下さい\r\n(2147483647秒まで)\r\n", 1);
            printf("\r\n%d秒は、\r\n%d:%2d:%2d\r\n\r\n", count, count / 3600, count % 3600 / 60, count % 60);
        } else if (flag == 2) {
            int h = entry("H:M:Sの\r\nHを入力\r\n", "\r\nH:M:Sの\r\nHを入力\r\n", 1);
            printf("\r\n");
            int m = entry("Mを入力\r\n", "\r\nMを入力\r\n", 1);
            printf("\r\n");
            int s = entry("\r\nSを入力\r\n", "\r\nSを入力\r\n", 1);
            long long total = h * 3600LL + m * 60LL + s;
            printf("\r\n%d:%2d:%2dは\r\n%lld秒\r\n\r\n", h, m, s, total);
        }
    }
}
