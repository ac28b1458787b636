// vcvars32.bat: the tool chain's set-up script.  The translator sets every
// variable it needs itself, so there is nothing to do.
int main() { return 0; }
