// first_frame X Y PROGRAM [ARGUMENTS...]: starts the program and prints the
// milliseconds until the pixel (X, Y) of the X screen is no longer black,
// that is until the program's first frame with something drawn there is on
// the screen; then ends the program (SIGTERM). Prints "timeout" after 60
// seconds. The X server is the one DISPLAY names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: first_frame X Y PROGRAM [ARGUMENTS...]\n");
    return 2;
  }
  const int x = std::atoi(argv[1]);
  const int y = std::atoi(argv[2]);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "first_frame: no X display\n");
    return 1;
  }
  const Window root = DefaultRootWindow(display);
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[3], argv + 3);
    _exit(127);
  }
  bool seen = false;
  while (!seen && std::chrono::steady_clock::now() - start < std::chrono::seconds(60)) {
    XImage* image = XGetImage(display, root, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image != nullptr) {
      seen = XGetPixel(image, 0, 0) != 0;
      XDestroyImage(image);
    }
    if (!seen) std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  const auto end = std::chrono::steady_clock::now();
  if (seen) {
    std::printf("%lld\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(end - start).count()));
  } else {
    std::printf("timeout\n");
  }
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  XCloseDisplay(display);
  return seen ? 0 : 1;
}
