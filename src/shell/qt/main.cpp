#include "application.h"

int main(int argc, char** argv) {
    tolvex::shell::Application app(argc, argv);
    return app.Run();
}
