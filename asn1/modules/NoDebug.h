/* Included before each generated file. */
#define ASN_DEBUG(...) ((void)0)
