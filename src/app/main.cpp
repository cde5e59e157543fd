#include <cstdio>

// Until the application shell exists the program only announces itself.
int main()
{
  std::puts("Hulvane 10.4");
  return 0;
}
