/* The yardstick for the calculator's own costs: the same screens and the same policy of one
 * flushed write per line, in plain C with stdio. It reads numbers with scanf and does none of
 * the calculator's checks, so it is a floor to compare with, not a second calculator. */
#include <stdio.h>

/* The version comes from the project, through CMake. */
static const char title[] = "* Tarvo Calculator " CALC_PROJECT_VERSION " *";

static const char* const screen[] = {"",
                                     "",
                                     "",
                                     "",
                                     NULL,
                                     title,
                                     NULL,
                                     "",
                                     "",
                                     "",
                                     "",
                                     "Press (1) for addition",
                                     "Press (2) for subtraction",
                                     "Press (3) for multiplication",
                                     "Press (4) for division",
                                     "Press (0) to EXIT",
                                     ""};
static const char* const headings[] = {"-ADDITION-", "-SUBTRACTION-", "-MULTIPLICATION-",
                                       "-DIVISION-"};
static const char* const infixes[] = {" + ", " - ", " * ", " / "};

static void line(const char* text) {
  if (text == NULL) { /* a line of stars as wide as the title */
    for (size_t at = 0; at < sizeof title - 1; ++at) putchar('*');
  } else {
    fputs(text, stdout);
  }
  putchar('\n');
  fflush(stdout);
}

/* NOLINTBEGIN(clang-analyzer-security.insecureAPI.DeprecatedOrUnsafeBufferHandling): scanf
 * reads numbers here, into no buffer; the scanf_s it asks for is not in glibc. */
int main(void) {
  for (;;) {
    for (size_t at = 0; at < sizeof screen / sizeof *screen; ++at) line(screen[at]);
    int choice = 0;
    if (scanf("%i", &choice) != 1 || choice < 1 || choice > 4) return 0;
    line("");
    line("");
    line(headings[choice - 1]);
    float first = 0;
    float second = 0;
    line("What is the first number?");
    if (scanf("%f", &first) != 1) return 1;
    line("What is the second number?");
    if (scanf("%f", &second) != 1) return 1;
    float result = choice == 1   ? first + second
                   : choice == 2 ? first - second
                   : choice == 3 ? first * second
                                 : first / second;
    printf("%g%s%g = %g\n", first, infixes[choice - 1], second, result);
    fflush(stdout);
  }
}
/* NOLINTEND(clang-analyzer-security.insecureAPI.DeprecatedOrUnsafeBufferHandling) */
