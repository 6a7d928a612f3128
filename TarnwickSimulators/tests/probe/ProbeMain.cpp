/*
 * Creates the Qt application object and ends with status 0, without entering the event loop.
 */
#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    return 0;
}
